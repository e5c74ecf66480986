#include "cli/output_sink.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace phipsi::cli {

OutputSink::OutputSink(const std::string& path)
    : name_(path.empty() ? "standard output" : path)
{
    if (path.empty()) {
        fd_ = STDOUT_FILENO;
        return;
    }
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error_ = "cannot write " + name_ + ": " + std::strerror(errno);
        return;
    }
    owned_ = true;
}

OutputSink::~OutputSink()
{
    if (owned_) ::close(fd_);
}

OutputSink::Status OutputSink::fail(const char* doing)
{
    if (errno == EPIPE) return Status::closed;
    error_ = std::string(doing) + " " + name_ + ": " + std::strerror(errno);
    return Status::failed;
}

OutputSink::Status OutputSink::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("writing");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return Status::ok;
}

OutputSink::Status OutputSink::finish()
{
    if (!owned_) return Status::ok;
    owned_ = false;
    if (::close(fd_) != 0) return fail("writing");
    return Status::ok;
}

}  // namespace phipsi::cli
