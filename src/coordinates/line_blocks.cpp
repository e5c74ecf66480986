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
constexpr std::size_t head_block = std::size_t{1} << 18;

}  // namespace

LineBlocks::LineBlocks(const std::string& path, std::size_t longest_line, std::size_t ahead_from)
    : head_(std::make_unique_for_overwrite<char[]>(head_block)),
      buf_(std::make_unique_for_overwrite<char[]>(block + readable_after)), size_(block),
      longest_(longest_line)
{
    std::memset(buf_.get(), 0, readable_after);
    fd_ = path == "-" ? ::dup(STDIN_FILENO) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        problem_ = std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        problem_ = "not a regular file";
        return;
    }
    if (S_ISREG(st.st_mode)) file_size_ = static_cast<std::size_t>(st.st_size);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    while (head_end_ < 2 && !raw_eof_) {
        const ssize_t n = ::read(fd_, head_.get() + head_end_, head_block - head_end_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem_ = std::strerror(errno);
            return;
        }
        if (n == 0) raw_eof_ = true;
        head_end_ += static_cast<std::size_t>(n);
    }
    if (head_end_ < 2 || head_[0] != '\x1f' || head_[1] != '\x8b') return;
    gzip_ = std::make_unique<GzipInflater>(fd_, std::string_view(head_.get(), head_end_));
    head_pos_ = head_end_;
    if (file_size_ >= ahead_from) {
        try {
            ahead_ = std::make_unique<InflateAhead>(std::move(gzip_));
        } catch (const std::system_error&) {
            // No thread to be had: inflated here, as it is read.
        }
    }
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
    } else if (head_pos_ < head_end_) {
        // The bytes already read to look for the gzip magic come first.
        n = std::min(room, head_end_ - head_pos_);
        std::memcpy(out, head_.get() + head_pos_, n);
        head_pos_ += n;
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
    if (size_ - end_ < block / 2) {
        if (size_ >= longest_ + block) {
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
