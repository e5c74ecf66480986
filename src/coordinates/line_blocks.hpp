// The lines of a file, plain or gzip-compressed, read in large blocks and
// handed out as views into the block: nothing is copied and the file is never
// held whole. A line longer than the limit is a problem: the reading ends
// instead of growing the buffer without bound. gzip is inflated by
// GzipInflater, on a thread of its own for a large file (InflateAhead); a
// problem in the compressed data ends the lines, and the caller leaves the
// file to the reading through zlib.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "coordinates/gzip_inflater.hpp"
#include "coordinates/inflate_ahead.hpp"

namespace phipsi {

class LineBlocks {
public:
    // gzip data of a regular file of at least this many bytes is inflated
    // ahead, on a thread of its own: below it, the thread would cost more
    // than it saves.
    static constexpr std::size_t inflate_ahead_from = std::size_t{1} << 20;

    // "-" is standard input. ok() is false when the file cannot be opened.
    // `ahead_from`: the size from which gzip is inflated ahead.
    LineBlocks(const std::string& path, std::size_t longest_line,
               std::size_t ahead_from = inflate_ahead_from);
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
    // The view stays valid until the next call, and the `readable_after`
    // bytes after it may be read too (their values are any), so that a
    // line can be scanned a whole word of bytes at a time.
    bool next(std::string_view& line);
    static constexpr std::size_t readable_after = 64;
    // Whether the line next() gave last had no newline (the text's last).
    bool last_line_unterminated() const { return unterminated_; }

private:
    void fail(const char* why);
    // A fresh buffer for a text of about `expected` bytes (0: unknown).
    void make_buffer(std::size_t expected);
    bool fill();
    // Reads into `out` what the file holds next: plain text, or gzip data
    // inflated. 0 at its end or on a problem.
    std::size_t read_text(char* out, std::size_t room);

    int fd_ = -1;
    std::size_t file_size_ = 0;
    bool raw_eof_ = false;
    std::unique_ptr<GzipInflater> gzip_;
    std::unique_ptr<InflateAhead> ahead_;
    // Not cleared when made, but for the bytes a scan may read past the
    // text: clearing what a read overwrites anyway would be most of the
    // work for a small file.
    std::unique_ptr<char[]> buf_;
    // The buffer's size, and by how much it grows.
    std::size_t size_ = 0, step_ = 0, pos_ = 0, end_ = 0, longest_;
    bool eof_ = false, unterminated_ = false;
    std::string problem_;
};

}  // namespace phipsi
