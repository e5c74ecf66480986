#include "geometry/pdbsource.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace phipsi {

PdbSource pdbin;

int openpdb(const char* path)
{
    closepdb();
    int fd;
    do fd = ::open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    struct stat st;
    int e = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (e != 0) {
        ::close(fd);
        return e;
    }
    pdbin.fd = fd;
    return 0;
}

void openpdb(std::string_view bytes)
{
    closepdb();
    pdbin.mem = bytes.data();
    pdbin.memlen = bytes.size();
}

void rewindpdb()
{
    if (pdbin.fd >= 0) ::lseek(pdbin.fd, 0, SEEK_SET);
    pdbin.pos = pdbin.end = 0;
    pdbin.done = false;
}

void closepdb()
{
    if (pdbin.fd >= 0) ::close(pdbin.fd);
    pdbin.fd = -1;
    pdbin.mem = nullptr;
    pdbin.memlen = pdbin.pos = pdbin.end = 0;
    pdbin.done = false;
}

// Makes bytes available at buf[pos..end) (or mem); false at the end or on error.
static bool fill(const unsigned char*& data, std::size_t& avail)
{
    PdbSource& s = pdbin;
    if (s.done) return false;
    if (s.mem) {
        if (s.pos >= s.memlen) {
            s.done = true;
            return false;
        }
        data = reinterpret_cast<const unsigned char*>(s.mem) + s.pos;
        avail = s.memlen - s.pos;
        return true;
    }
    if (s.pos == s.end) {
        ssize_t n;
        do n = ::read(s.fd, s.buf, sizeof s.buf);
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            s.done = true;
            return false;
        }
        s.pos = 0;
        s.end = static_cast<std::size_t>(n);
    }
    data = s.buf + s.pos;
    avail = s.end - s.pos;
    return true;
}

bool nextline(char line[80])
{
    std::memset(line, ' ', 80);
    std::size_t n = 0;  // bytes of this line seen so far
    unsigned char last = 0;
    bool any = false;
    const unsigned char* data;
    std::size_t avail;
    for (;;) {
        if (!fill(data, avail)) {
            if (!any) return false;
            break;  // a last line without a line end
        }
        any = true;
        const void* lf = std::memchr(data, '\n', avail);
        std::size_t seg = lf ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - data) : avail;
        if (n < 80) std::memcpy(line + n, data, std::min<std::size_t>(seg, 80 - n));
        if (seg > 0) last = data[seg - 1];
        n += seg;
        pdbin.pos += seg;
        if (lf) {
            ++pdbin.pos;
            break;
        }
    }
    // A CR just before the LF, or as the file's last byte, belongs to the line end.
    if (last == '\r' && n <= 80) line[n - 1] = ' ';
    return true;
}

}  // namespace phipsi
