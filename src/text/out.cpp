/*
 * Gathers output in a 64 KiB buffer that flush() empties into a string, a descriptor or nowhere.
 * The put functions flush only when the buffer is full, so the destination lags behind until
 * flush() or close(). The first failed write is remembered: later flushes discard their bytes, and
 * failure() words the report.
 */
#include "text/out.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace phipsi {

namespace {
constexpr std::size_t buffer_size = 1 << 16;
}

Out::Out() : buf_(new char[buffer_size]) {}

Out::Out(std::string& text) : text_(&text), buf_(new char[buffer_size]) {}

Out::Out(int fd, std::string what, std::string name, bool fatal)
    : fd_(fd), what_(std::move(what)), name_(std::move(name)), fatal_(fatal), buf_(new char[buffer_size])
{
}

Out::~Out()
{
    // Only a string is brought up to date here; descriptor output needs flush() or close()
    // beforehand, or its last bytes are lost.
    if (text_) flush();
}

bool Out::flush()
{
    std::size_t done = 0;
    if (text_) {
        text_->append(buf_.get(), len_);
    } else if (fd_ >= 0 && !failed_) {
        while (done < len_) {
            ssize_t n = ::write(fd_, buf_.get() + done, len_ - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A write that returns 0 sets no errno, so EIO stands in.
                error_ = n < 0 ? errno : EIO;
                failed_ = true;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    // Emptied even after a failure, so that the loops in put() find room again and end.
    len_ = 0;
    if (failed_ && fatal_) {
        fatal_ = false;  // report once; close() still tells the failure
        throw failure();
    }
    return !failed_;
}

bool Out::close()
{
    // Cleared first so that flush() cannot throw before the descriptor is closed.
    fatal_ = false;
    bool ok = flush();
    if (fd_ >= 0 && ::close(fd_) != 0 && ok) {
        error_ = errno;
        failed_ = true;
        ok = false;
    }
    fd_ = -1;
    return ok;
}

FatalError Out::failure() const
{
    std::string reason = "cannot write " + what_ + " (";
    reason += std::strerror(error_);
    reason += ")";
    return FatalError(reason, name_);
}

void Out::put(std::string_view s)
{
    while (!s.empty()) {
        if (len_ == buffer_size) flush();
        std::size_t n = std::min(s.size(), buffer_size - len_);
        std::memcpy(buf_.get() + len_, s.data(), n);
        len_ += n;
        s.remove_prefix(n);
    }
}

void Out::put(char c)
{
    if (len_ == buffer_size) flush();
    buf_[len_++] = c;
}

void Out::put_repeated(char c, long long n)
{
    while (n > 0) {
        if (len_ == buffer_size) flush();
        std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), buffer_size - len_);
        std::memset(buf_.get() + len_, c, k);
        len_ += k;
        n -= static_cast<long long>(k);
    }
}

void Out::end_line() { put(std::string_view("\r\n")); }

void Out::put_line(std::string_view s)
{
    put(s);
    end_line();
}

}  // namespace phipsi
