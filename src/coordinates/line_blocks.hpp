// The lines of a file, plain or gzip-compressed, read in large blocks and
// handed out as views into the block: nothing is copied and the file is never
// held whole. A line longer than the limit ends the reading instead of
// growing the buffer without bound.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

    void* gz_ = nullptr;
    std::size_t file_size_ = 0;
    std::vector<char> buf_;
    std::size_t pos_ = 0, end_ = 0, longest_;
    bool eof_ = false, unterminated_ = false;
    std::string problem_;
};

}  // namespace phipsi
