#include "coordinates/line_blocks.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace phipsi {

namespace {

constexpr std::size_t block = std::size_t{1} << 20;
constexpr std::size_t min_block = std::size_t{4} << 10;

}  // namespace

LineBlocks::LineBlocks(const std::string& path, std::size_t longest_line, std::size_t ahead_from)
    : longest_(longest_line)
{
    fd_ = path == "-" ? ::dup(STDIN_FILENO) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        fail(std::strerror(errno));
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        fail("not a regular file");
        return;
    }
    if (S_ISREG(st.st_mode)) file_size_ = static_cast<std::size_t>(st.st_size);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    // A plain file goes into a buffer of about its size, in one read; its
    // first bytes tell whether it is gzip.
    make_buffer(file_size_);
    while (end_ < 2 && !raw_eof_) {
        const ssize_t n = ::read(fd_, buf_.get() + end_, size_ - end_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fail(std::strerror(errno));
            return;
        }
        if (n == 0) raw_eof_ = true;
        end_ += static_cast<std::size_t>(n);
    }
    std::memset(buf_.get() + end_, 0, readable_after);
    if (end_ < 2 || buf_[0] != '\x1f' || buf_[1] != '\x8b') return;
    gzip_ = std::make_unique<GzipInflater>(fd_, std::string_view(buf_.get(), end_));
    end_ = 0;
    make_buffer(size_hint());
    if (file_size_ >= ahead_from) {
        try {
            ahead_ = std::make_unique<InflateAhead>(std::move(gzip_));
        } catch (const std::system_error&) {
            // No thread to be had: inflated here, as it is read.
        }
    }
}

void LineBlocks::fail(const char* why)
{
    problem_ = why;
    // The text of a file that cannot be read is empty, and still there.
    if (!buf_) make_buffer(min_block);
}

void LineBlocks::make_buffer(std::size_t expected)
{
    // Unknown (0) or large: a whole block. Otherwise room for the text and
    // a little more, so that the read that finds its end needs no growing.
    step_ = expected == 0 || expected >= block ? block : std::max(min_block, expected + min_block);
    buf_ = std::make_unique_for_overwrite<char[]>(step_ + readable_after);
    size_ = step_;
    std::memset(buf_.get(), 0, readable_after);
}

LineBlocks::~LineBlocks()
{
    ahead_.reset();  // its thread reads the file
    if (fd_ >= 0) ::close(fd_);
}

std::size_t LineBlocks::read_text(char* out, std::size_t room)
{
    std::size_t n = 0;
    if (ahead_) {
        n = ahead_->read(out, room);
        if (n == 0) problem_ = ahead_->problem();
    } else if (gzip_) {
        n = gzip_->read(out, room);
        if (n == 0) problem_ = gzip_->problem();
    } else if (!raw_eof_) {
        for (;;) {
            const ssize_t got = ::read(fd_, out, room);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) problem_ = std::strerror(errno);
            if (got > 0) n = static_cast<std::size_t>(got);
            break;
        }
    }
    return n;
}

bool LineBlocks::fill()
{
    if (eof_ || !ok()) return false;
    if (pos_ > 0) {
        std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (size_ - end_ < step_ / 2) {
        if (size_ >= longest_ + step_) {
            problem_ = "a line longer than the fast reader takes";
            return false;
        }
        auto bigger = std::make_unique_for_overwrite<char[]>(size_ * 2 + readable_after);
        std::memcpy(bigger.get(), buf_.get(), end_ + readable_after);
        buf_ = std::move(bigger);
        size_ *= 2;
    }
    const std::size_t n = read_text(buf_.get() + end_, std::min(size_ - end_, std::size_t{1} << 30));
    if (n == 0) {
        eof_ = true;
        return false;
    }
    end_ += n;
    // What follows the text is read by scans past a line's end: it is
    // given values, whatever they are.
    std::memset(buf_.get() + end_, 0, readable_after);
    return true;
}

std::size_t LineBlocks::size_hint() const { return gzip_ || ahead_ ? file_size_ * 6 : file_size_; }

std::string_view LineBlocks::peek(std::size_t n)
{
    while (end_ - pos_ < n && fill()) {
    }
    return {buf_.get() + pos_, std::min(n, end_ - pos_)};
}

bool LineBlocks::next(std::string_view& line)
{
    std::size_t scanned = 0;
    for (;;) {
        const char* start = buf_.get() + pos_;
        const auto* nl = static_cast<const char*>(std::memchr(start + scanned, '\n', end_ - pos_ - scanned));
        if (nl) {
            line = {start, static_cast<std::size_t>(nl - start)};
            pos_ += line.size() + 1;
            if (line.size() <= longest_) return true;
            problem_ = "a line longer than the fast reader takes";
            return false;
        }
        scanned = end_ - pos_;
        if (!fill()) break;
    }
    if (!ok() || pos_ == end_) return false;
    line = {buf_.get() + pos_, end_ - pos_};
    pos_ = end_;
    unterminated_ = true;
    if (line.size() <= longest_) return true;
    problem_ = "a line longer than the fast reader takes";
    return false;
}

}  // namespace phipsi
