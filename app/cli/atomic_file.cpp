#include "cli/atomic_file.hpp"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/interrupt.hpp"

namespace phipsi::cli {

namespace {

// A name beside target that no other run or thread picks: the process id
// and a count. Hidden, and short enough for any folder entry.
std::string temporary_name(const std::string& target)
{
    static std::atomic<unsigned long> count{0};
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.size() > 200) base.resize(200);
    return folder + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(count++) + ".tmp";
}

int open_directly(const std::string& path)
{
    int fd;
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& target) : target_(target)
{
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        fd_ = open_directly(target);
        if (fd_ < 0) fail(errno);
        return;
    }
    if (exists) {
        // A file the user may not write is not replaced behind their back
        // (rename needs only the folder's permission).
        if (::access(target.c_str(), W_OK) != 0) {
            fail(errno);
            return;
        }
        // Through a symbolic link, the file it names is replaced, not the link.
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            target_ = real;
            std::free(real);
        }
    }
    const std::string temp = temporary_name(target_);
    fd_ = create_temporary(temp, exists ? (st.st_mode & 07777) : 0666);
    if (fd_ < 0) {
        fail(errno);
        return;
    }
    temp_ = temp;
    // The umask applies at creation; a replaced file keeps its own mode.
    if (exists) ::fchmod(fd_, st.st_mode & 07777);
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::fail(int code)
{
    error_ = std::strerror(code);
    return false;
}

void AtomicFile::discard()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) remove_temporary(temp_);
    temp_.clear();
}

bool AtomicFile::commit(bool durable)
{
    if (fd_ < 0) return fail(EBADF);
    if (temp_.empty()) {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 || fail(errno);
    }
    // On disk before the name points at it: a crash after the rename must
    // not leave an empty file where the old one was.
    int code =
        durable && ::fsync(fd_) != 0 && errno != EINVAL ? errno : 0;  // EINVAL: a file system without fsync
    if (::close(fd_) != 0 && code == 0) code = errno;
    fd_ = -1;
    if (code != 0) {
        discard();
        return fail(code);
    }
    if (rename_temporary(temp_, target_) != 0) {
        const int code = errno;
        discard();
        return fail(code);
    }
    temp_.clear();
    return true;
}

std::string write_whole_file(const std::string& target, const std::string& bytes, bool durable)
{
    AtomicFile file(target);
    if (file.fd() < 0) return file.error();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::strerror(errno);
        done += static_cast<std::size_t>(n);
    }
    if (!file.commit(durable)) return file.error();
    return {};
}

}  // namespace phipsi::cli
