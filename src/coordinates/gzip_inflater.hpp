// The text of gzip data read from a file descriptor, inflated by ISA-L,
// several times faster than zlib, so that reading a compressed entry costs
// little more than reading it plain. Members follow each other as gzip
// writes them. Anything that zlib might read otherwise (bytes after the last
// member that do not start another one, a bad checksum, a cut) is a problem,
// and the caller leaves the file to the reading through zlib.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct inflate_state;

namespace phipsi {

class GzipInflater {
public:
    // `fd` (not owned) is read after `head`, the first bytes already read
    // from it, which start with gzip's magic number.
    GzipInflater(int fd, std::string_view head);
    ~GzipInflater();
    GzipInflater(const GzipInflater&) = delete;
    GzipInflater& operator=(const GzipInflater&) = delete;

    // Inflates into `out` until something comes out; 0 at the end of the
    // data or on a problem.
    std::size_t read(char* out, std::size_t room);
    // Why the data ended early, empty at a clean end.
    const std::string& problem() const { return problem_; }

private:
    bool read_raw();

    int fd_;
    std::unique_ptr<inflate_state> state_;
    std::unique_ptr<unsigned char[]> in_;
    std::size_t in_pos_ = 0, in_end_ = 0;
    bool raw_eof_ = false;
    std::string problem_;
};

}  // namespace phipsi
