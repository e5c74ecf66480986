#include "coordinates/line_blocks.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <isa-l/igzip_lib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace phipsi {

namespace {

constexpr std::size_t block = std::size_t{1} << 20;
constexpr std::size_t raw_block = std::size_t{1} << 18;

bool gzip_magic(const unsigned char* p) { return p[0] == 0x1f && p[1] == 0x8b; }

}  // namespace

LineBlocks::LineBlocks(const std::string& path, std::size_t longest_line)
    : in_(std::make_unique_for_overwrite<unsigned char[]>(raw_block)),
      buf_(std::make_unique_for_overwrite<char[]>(block)), size_(block), longest_(longest_line)
{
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
    while (in_end_ < 2 && read_raw()) {
    }
    if (!ok() || in_end_ < 2 || !gzip_magic(in_.get())) return;
    gzip_ = true;
    inflate_ = std::make_unique_for_overwrite<inflate_state>();
    isal_inflate_init(inflate_.get());
    inflate_->crc_flag = ISAL_GZIP;
}

LineBlocks::~LineBlocks()
{
    if (fd_ >= 0) ::close(fd_);
}

bool LineBlocks::read_raw()
{
    if (raw_eof_ || !ok()) return false;
    if (in_pos_ > 0) {
        std::memmove(in_.get(), in_.get() + in_pos_, in_end_ - in_pos_);
        in_end_ -= in_pos_;
        in_pos_ = 0;
    }
    for (;;) {
        const ssize_t n = ::read(fd_, in_.get() + in_end_, raw_block - in_end_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem_ = std::strerror(errno);
            return false;
        }
        if (n == 0) {
            raw_eof_ = true;
            return false;
        }
        in_end_ += static_cast<std::size_t>(n);
        return true;
    }
}

// Inflates into `out` until something comes out, the data ends or a problem
// is found; 0 at the end or on a problem.
std::size_t LineBlocks::inflate_into(char* out, std::size_t room)
{
    inflate_state& z = *inflate_;
    for (;;) {
        if (z.block_state == ISAL_BLOCK_FINISH) {
            // A member ends: another may follow, as gzip writes them.
            if (in_end_ - in_pos_ < 2 && !raw_eof_) {
                if (!read_raw() && !ok()) return 0;
                continue;
            }
            if (in_pos_ == in_end_) return 0;
            if (in_end_ - in_pos_ < 2 || !gzip_magic(in_.get() + in_pos_)) {
                problem_ = "gzip data: bytes after the last member";
                return 0;
            }
            isal_inflate_reset(&z);
            z.crc_flag = ISAL_GZIP;
        }
        if (in_pos_ == in_end_ && !read_raw()) {
            if (ok()) problem_ = "gzip data: truncated";
            return 0;
        }
        z.next_in = in_.get() + in_pos_;
        z.avail_in = static_cast<std::uint32_t>(in_end_ - in_pos_);
        z.next_out = reinterpret_cast<std::uint8_t*>(out);
        z.avail_out = static_cast<std::uint32_t>(room);
        const int status = isal_inflate(&z);
        in_pos_ = in_end_ - z.avail_in;
        if (status < 0) {
            problem_ =
                status == ISAL_INCORRECT_CHECKSUM ? "gzip data: incorrect checksum" : "gzip data: invalid";
            return 0;
        }
        const std::size_t produced = room - z.avail_out;
        if (produced > 0) return produced;
        if (z.block_state != ISAL_BLOCK_FINISH && z.avail_in > 0) {
            // Input left, room left, nothing produced and not finished:
            // isal_inflate wants more input than the buffer holds at once.
            if (in_pos_ > 0 || in_end_ < raw_block) {
                if (!read_raw() && ok() && raw_eof_) {
                    problem_ = "gzip data: truncated";
                    return 0;
                }
            } else {
                problem_ = "gzip data: invalid";
                return 0;
            }
        }
    }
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
        auto bigger = std::make_unique_for_overwrite<char[]>(size_ * 2);
        std::memcpy(bigger.get(), buf_.get(), end_);
        buf_ = std::move(bigger);
        size_ *= 2;
    }
    char* out = buf_.get() + end_;
    const std::size_t room = std::min(size_ - end_, std::size_t{1} << 30);
    std::size_t n = 0;
    if (gzip_) {
        n = inflate_into(out, room);
    } else {
        // The bytes already read to look for the gzip magic come first.
        if (in_pos_ < in_end_) {
            n = std::min(room, in_end_ - in_pos_);
            std::memcpy(out, in_.get() + in_pos_, n);
            in_pos_ += n;
        } else if (!raw_eof_) {
            for (;;) {
                const ssize_t got = ::read(fd_, out, room);
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) problem_ = std::strerror(errno);
                if (got > 0) n = static_cast<std::size_t>(got);
                break;
            }
        }
    }
    if (n == 0) {
        eof_ = true;
        return false;
    }
    end_ += n;
    return true;
}

std::size_t LineBlocks::size_hint() const { return gzip_ ? file_size_ * 6 : file_size_; }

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
