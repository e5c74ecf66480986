/*
 * Inflates gzip data through one input buffer, whose unread bytes lie between in_pos_ and in_end_.
 * read() hands ISA-L what is unread, moves in_pos_ past what was used and returns the number of
 * bytes produced; read_raw() refills the buffer when it runs dry or holds too little to go on. A
 * result of 0 is a clean end only while problem_ is empty, and once set, problem_ makes later
 * reads give 0 at once.
 */
#include "coordinates/gzip_inflater.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <isa-l/igzip_lib.h>
#include <unistd.h>

namespace phipsi {

namespace {

constexpr std::size_t raw_block = std::size_t{1} << 18;

bool gzip_magic(const unsigned char* p) { return p[0] == 0x1f && p[1] == 0x8b; }

}  // namespace

GzipInflater::GzipInflater(int fd, std::string_view head)
    : fd_(fd), state_(std::make_unique_for_overwrite<inflate_state>()),
      in_(std::make_unique_for_overwrite<unsigned char[]>(std::max(raw_block, head.size())))
{
    // The next read on fd_ starts after these bytes, so they must go in first; the buffer is sized
    // to hold them all.
    std::memcpy(in_.get(), head.data(), head.size());
    in_end_ = head.size();
    isal_inflate_init(state_.get());
    state_->crc_flag = ISAL_GZIP;
}

GzipInflater::~GzipInflater() = default;

bool GzipInflater::read_raw()
{
    if (raw_eof_ || !problem_.empty()) return false;
    // Unread bytes move to the front and new ones follow them: with 10 of 1000 unread, reading
    // goes on at offset 10.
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

std::size_t GzipInflater::read(char* out, std::size_t room)
{
    if (!problem_.empty()) return 0;
    inflate_state& z = *state_;
    for (;;) {
        if (z.block_state == ISAL_BLOCK_FINISH) {
            // A member ends: another may follow, as gzip writes them.
            if (in_end_ - in_pos_ < 2 && !raw_eof_) {
                // The next member's two magic bytes may be split between reads. At the end of the
                // file read_raw() fails without a problem, and the next turn sees raw_eof_ set.
                if (!read_raw() && !problem_.empty()) return 0;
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
            if (problem_.empty()) problem_ = "gzip data: truncated";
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
        // The caller takes 0 for the end, so a call that only used up input goes round again.
        if (produced > 0) return produced;
        if (z.block_state != ISAL_BLOCK_FINISH && z.avail_in > 0) {
            // Input left, room left, nothing produced and not finished:
            // isal_inflate wants more input than the buffer holds at once.
            if (in_pos_ > 0 || in_end_ < raw_block) {
                if (!read_raw()) {
                    if (problem_.empty()) problem_ = "gzip data: truncated";
                    return 0;
                }
            } else {
                problem_ = "gzip data: invalid";
                return 0;
            }
        }
    }
}

}  // namespace phipsi
