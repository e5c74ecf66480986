/*
 * Sends result bytes to one descriptor, standard output's or the AtomicFile's. A failed
 * take_back() marks the sink broken, and finish() then refuses to commit.
 */
#include "cli/output_sink.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace phipsi::cli {

OutputSink::OutputSink(const std::string& path) : name_(path.empty() ? "standard output" : path)
{
    if (path.empty()) {
        fd_ = STDOUT_FILENO;
        return;
    }
    file_.emplace(path);
    fd_ = file_->fd();
    if (fd_ < 0) error_ = "cannot write " + name_ + ": " + file_->error();
}

OutputSink::~OutputSink() = default;

OutputSink::Status OutputSink::fail(const char* doing)
{
    // A reader that has gone away leaves error_ untouched; only other errors get a message.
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
        // write(2) may take fewer bytes than offered: with 10 left and 4 taken, the loop goes on
        // with the last 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return Status::ok;
}

std::uint64_t OutputSink::position() const
{
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    // A pipe has no offset, so lseek fails and 0 is returned.
    return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

void OutputSink::take_back(std::uint64_t position)
{
    const auto at = static_cast<off_t>(position);
    // ftruncate does not move the offset; without the seek the next write would leave a gap of
    // zeros.
    if (::ftruncate(fd_, at) == 0 && ::lseek(fd_, at, SEEK_SET) == at) return;
    error_ = "writing " + name_ + ": " + std::strerror(errno);
    broken_ = true;
}

OutputSink::Status OutputSink::finish()
{
    if (broken_) return Status::failed;
    if (!file_ || fd_ < 0) return Status::ok;
    fd_ = -1;
    if (file_->commit()) return Status::ok;
    error_ = "writing " + name_ + ": " + file_->error();
    return Status::failed;
}

}  // namespace phipsi::cli
