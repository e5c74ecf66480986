/*
 * Gives standard input a path under /proc/self/fd that can be opened repeatedly. make uses
 * standard input itself when it can; otherwise it opens an unnamed file, checks that its path
 * reopens, and only then drains the input into it, which is why it can still give up with nothing
 * consumed. The object owns the copy's descriptor, and the path works only while that stays open.
 */
#include "coordinates/stdin_copy.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "coordinates/unnamed_file.hpp"
#include "structure/read_error.hpp"

namespace phipsi {

namespace {

std::string fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether the name opens the same file: /proc may be missing.
bool reopens(const std::string& path, int fd)
{
    const int again = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (again < 0) return false;
    struct stat a {
    }, b{};
    // Device and inode together identify a file; a failed fstat counts as a different one.
    const bool same =
        ::fstat(again, &a) == 0 && ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    ::close(again);
    return same;
}

void write_all(int fd, const char* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t put = ::write(fd, data, n);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0)
            throw ReadError(std::string("cannot keep a copy of standard input: ") + std::strerror(errno));
        // write may take fewer bytes than asked, so the loop goes on with the rest.
        data += put;
        n -= static_cast<std::size_t>(put);
    }
}

void copy_input(int to)
{
    constexpr std::size_t block = std::size_t{1} << 20;
    const auto buffer = std::make_unique_for_overwrite<char[]>(block);
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer.get(), block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ReadError(std::strerror(errno));
        if (got == 0) return;
        write_all(to, buffer.get(), static_cast<std::size_t>(got));
    }
}

}  // namespace

std::optional<StandardInputCopy> StandardInputCopy::make()
{
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0) return std::nullopt;
    // Seeking by 0 from the current position only reports the offset.
    if (S_ISREG(st.st_mode) && ::lseek(STDIN_FILENO, 0, SEEK_CUR) == 0) {
        std::string path = fd_path(STDIN_FILENO);
        if (reopens(path, STDIN_FILENO)) {
            // Read through the name; standard input is left as if read, as
            // a second "-" would find it.
            ::lseek(STDIN_FILENO, 0, SEEK_END);
            return StandardInputCopy(-1, std::move(path));
        }
    }
    const int fd = open_unnamed_file();
    if (fd < 0) return std::nullopt;
    // The object owns fd from here, so the early return and an exception from copy_input both
    // close it.
    std::optional<StandardInputCopy> copy(StandardInputCopy(fd, fd_path(fd)));
    if (!reopens(copy->path(), fd)) return std::nullopt;
    copy_input(fd);
    return copy;
}

StandardInputCopy::StandardInputCopy(StandardInputCopy&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_))
{
    // Keeps the moved-from object's destructor from closing the descriptor.
    other.fd_ = -1;
}

StandardInputCopy::~StandardInputCopy()
{
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace phipsi
