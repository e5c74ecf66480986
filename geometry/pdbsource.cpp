#include "geometry/pdbsource.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

namespace {

// Whether any of the 80 bytes at p is a line feed, a word at a time: a byte
// of w ^ LFs is zero exactly where a line feed is, and (v - 1s) & ~v has the
// top bit of some byte set exactly when v has a zero byte.
bool linefeedin80(const unsigned char* p)
{
    constexpr uint64_t ones = 0x0101010101010101ULL, lfs = 0x0a0a0a0a0a0a0a0aULL;
    uint64_t any = 0;
    for (int i = 0; i < 80; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        uint64_t v = w ^ lfs;
        any |= (v - ones) & ~v;
    }
    return (any & (ones << 7)) != 0;
}

// The line at the read position when it lies whole in the data at hand with
// at least 80 characters before its end: those need no copy, since neither
// blank filling nor the removal of a CR reaches them. nullptr otherwise.
const char* inplace()
{
    PdbSource& s = pdbin;
    const unsigned char* data;
    std::size_t avail;
    if (s.mem) {
        data = reinterpret_cast<const unsigned char*>(s.mem) + s.pos;
        avail = s.pos < s.memlen ? s.memlen - s.pos : 0;
    } else {
        data = s.buf + s.pos;
        avail = s.end - s.pos;
    }
    if (avail < 82 || linefeedin80(data)) return nullptr;
    std::size_t skip;
    if (data[80] == '\n') {
        if (data[79] == '\r') return nullptr;  // a CR in column 80 is blanked
        skip = 81;
    } else if (data[81] == '\n') {
        skip = 82;
    } else {
        return nullptr;  // a longer line: the general path skips to its end
    }
    s.pos += skip;
    return reinterpret_cast<const char*>(data);
}

}  // namespace

const char* nextline()
{
    if (!pdbin.done)
        if (const char* p = inplace()) return p;
    char* line = pdbin.line;
    std::memset(line, ' ', 80);
    std::size_t n = 0;  // bytes of this line seen so far
    unsigned char last = 0;
    bool any = false;
    const unsigned char* data;
    std::size_t avail;
    for (;;) {
        if (!fill(data, avail)) {
            if (!any) return nullptr;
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
    return line;
}

bool nextline(char line[80])
{
    const char* p = nextline();
    if (!p) return false;
    std::memcpy(line, p, 80);
    return true;
}

}  // namespace phipsi
