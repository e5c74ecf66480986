#include "coordinates/line_blocks.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace phipsi {

namespace {

constexpr std::size_t block = std::size_t{1} << 20;

gzFile handle(void* p) { return static_cast<gzFile>(p); }

}  // namespace

LineBlocks::LineBlocks(const std::string& path, std::size_t longest_line)
    : buf_(block), longest_(longest_line)
{
    int fd = path == "-" ? ::dup(STDIN_FILENO) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem_ = std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        problem_ = "not a regular file";
        return;
    }
    if (S_ISREG(st.st_mode)) file_size_ = static_cast<std::size_t>(st.st_size);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    gz_ = ::gzdopen(fd, "rb");
    if (!gz_) {
        ::close(fd);
        problem_ = "cannot open for reading";
        return;
    }
    ::gzbuffer(handle(gz_), 1 << 18);
}

LineBlocks::~LineBlocks()
{
    if (gz_) ::gzclose(handle(gz_));
}

bool LineBlocks::fill()
{
    if (eof_ || !ok()) return false;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (buf_.size() - end_ < block / 2) {
        if (buf_.size() >= longest_ + block) {
            problem_ = "a line longer than the fast reader takes";
            return false;
        }
        buf_.resize(buf_.size() * 2);
    }
    const int n = ::gzread(handle(gz_), buf_.data() + end_, static_cast<unsigned>(buf_.size() - end_));
    int code = Z_OK;
    const char* message = ::gzerror(handle(gz_), &code);
    if (n < 0 || (code != Z_OK && code != Z_BUF_ERROR)) {
        problem_ = std::string("gzip data: ") + message;
        return false;
    }
    if (n == 0) {
        if (code == Z_BUF_ERROR) problem_ = "gzip data: truncated";
        eof_ = true;
        return false;
    }
    end_ += static_cast<std::size_t>(n);
    return true;
}

std::size_t LineBlocks::size_hint() const
{
    if (!gz_) return 0;
    return ::gzdirect(handle(gz_)) ? file_size_ : file_size_ * 6;
}

std::string_view LineBlocks::peek(std::size_t n)
{
    while (end_ - pos_ < n && fill()) {
    }
    return {buf_.data() + pos_, std::min(n, end_ - pos_)};
}

bool LineBlocks::next(std::string_view& line)
{
    std::size_t scanned = 0;
    for (;;) {
        const char* start = buf_.data() + pos_;
        const auto* nl = static_cast<const char*>(std::memchr(start + scanned, '\n', end_ - pos_ - scanned));
        if (nl) {
            line = {start, static_cast<std::size_t>(nl - start)};
            pos_ += line.size() + 1;
            return true;
        }
        scanned = end_ - pos_;
        if (!fill()) break;
    }
    if (!ok() || pos_ == end_) return false;
    line = {buf_.data() + pos_, end_ - pos_};
    pos_ = end_;
    unterminated_ = true;
    return true;
}

}  // namespace phipsi
