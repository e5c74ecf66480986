// The lines of a file, plain or gzip-compressed, read in large blocks and
// handed out as views into the block: nothing is copied and the file is never
// held whole. A line longer than the limit is a problem: the reading ends
// instead of growing the buffer without bound.
//
// gzip is inflated by ISA-L, several times faster than zlib, so that reading
// a compressed entry costs little more than reading it plain. Anything in
// the compressed data that zlib might read otherwise (bytes after the last
// member that do not start another one, a bad checksum) is a problem, and
// the caller leaves the file to the reading through zlib.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct inflate_state;

namespace phipsi {

class LineBlocks {
public:
    // "-" is standard input. ok() is false when the file cannot be opened.
    LineBlocks(const std::string& path, std::size_t longest_line);
    ~LineBlocks();
    LineBlocks(const LineBlocks&) = delete;
    LineBlocks& operator=(const LineBlocks&) = delete;

    bool ok() const { return problem_.empty(); }
    // Why the reading stopped early, empty at a clean end.
    const std::string& problem() const { return problem_; }

    // The first bytes (up to n) of the text, not consumed.
    std::string_view peek(std::size_t n);
    // About how many bytes the text holds, 0 when unknown: a plain file's
    // size, a compressed one's times a usual ratio.
    std::size_t size_hint() const;
    // The next line without its newline; false at the end or on a problem.
    // The view stays valid until the next call.
    bool next(std::string_view& line);
    // Whether the line next() gave last had no newline (the text's last).
    bool last_line_unterminated() const { return unterminated_; }

private:
    bool fill();
    // Reads more of the file into in_; false at its end or on an error.
    bool read_raw();
    std::size_t inflate_into(char* out, std::size_t room);

    int fd_ = -1;
    std::size_t file_size_ = 0;
    bool gzip_ = false;
    // Buffers are not cleared when made: with a file a few kilobytes long,
    // clearing a megabyte would be most of the work.
    std::unique_ptr<inflate_state> inflate_;
    std::unique_ptr<unsigned char[]> in_;
    std::size_t in_pos_ = 0, in_end_ = 0;
    bool raw_eof_ = false;
    std::unique_ptr<char[]> buf_;
    std::size_t size_, pos_ = 0, end_ = 0, longest_;
    bool eof_ = false, unterminated_ = false;
    std::string problem_;
};

}  // namespace phipsi
