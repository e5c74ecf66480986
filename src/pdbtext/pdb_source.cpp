#include "pdbtext/pdb_source.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#if defined(__SSE2__) && !defined(PHIPSI_PORTABLE)
#include <emmintrin.h>
#endif

namespace phipsi {

namespace {
constexpr unsigned block_size = 1 << 16;
}

// The kernel copies a read into a page-aligned buffer several times faster
// than into one 16 bytes off (bench/RESULTS.md).
struct alignas(4096) PdbSource::Block {
    unsigned char bytes[block_size];
};

PdbSource::PdbSource() = default;

PdbSource::PdbSource(std::string_view bytes) : mem_(bytes.data()), memlen_(bytes.size()) {}

std::unique_ptr<PdbSource> PdbSource::open(const char* path, int& error)
{
    int fd;
    do fd = ::open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat st;
    error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (error != 0) {
        ::close(fd);
        return nullptr;
    }
    auto s = adopt(fd);
    if (!s) error = ENOMEM;
    return s;
}

namespace {

// Whether the descriptor can be read ahead without consuming (a file, not a
// pipe) and its next bytes are not gzip's magic number.
bool plain_file(int fd)
{
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0) return false;
    unsigned char magic[2];
    ssize_t n;
    do n = ::pread(fd, magic, 2, at);
    while (n < 0 && errno == EINTR);
    return n >= 0 && !(n == 2 && magic[0] == 0x1f && magic[1] == 0x8b);
}

}  // namespace

std::unique_ptr<PdbSource> PdbSource::adopt(int fd)
{
    if (fd < 0) return nullptr;  // a failed open or dup: nothing to read from
    std::unique_ptr<PdbSource> s(new PdbSource());
    s->buf_ = std::make_unique<Block>();
    // A plain file is read with read(2) straight into the block. zlib would
    // pass it through unchanged but, once its look at the first bytes has
    // left some in its own buffer, copy every later block through it, a
    // large share of a scan's work (bench/RESULTS.md).
    if (plain_file(fd)) {
        s->fd_ = fd;
        return s;
    }
    gzFile gz = ::gzdopen(fd, "rb");
    if (!gz) {
        ::close(fd);
        return nullptr;
    }
    // zlib inflates straight into a request of at least twice its buffer.
    ::gzbuffer(gz, block_size / 2);
    s->gz_ = gz;
    return s;
}

PdbSource::~PdbSource()
{
    if (gz_) ::gzclose(static_cast<gzFile>(gz_));
    if (fd_ >= 0) ::close(fd_);
}

// Makes bytes available at buf[pos..end) (or mem); false at the end or on error.
bool PdbSource::fill(const unsigned char*& data, std::size_t& avail)
{
    if (done_) return false;
    if (!gz_ && fd_ < 0) {
        if (pos_ >= memlen_) {
            done_ = true;
            return false;
        }
        data = reinterpret_cast<const unsigned char*>(mem_) + pos_;
        avail = memlen_ - pos_;
        return true;
    }
    if (pos_ == end_) {
        ssize_t n;
        if (gz_) {
            n = ::gzread(static_cast<gzFile>(gz_), buf_->bytes, block_size);
        } else {
            do n = ::read(fd_, buf_->bytes, block_size);
            while (n < 0 && errno == EINTR);
        }
        if (n <= 0) {
            done_ = true;
            return false;
        }
        pos_ = 0;
        end_ = static_cast<std::size_t>(n);
    }
    data = buf_->bytes + pos_;
    avail = end_ - pos_;
    return true;
}

namespace {

// Whether any of the 80 bytes at p is a line feed: five 16-byte compares.
// Elsewhere a word at a time: a byte of w ^ LFs is zero exactly where a line
// feed is, and (v - 1s) & ~v has the top bit of some byte set exactly when v
// has a zero byte.
bool line_feed_in_80(const unsigned char* p)
{
#if defined(__SSE2__) && !defined(PHIPSI_PORTABLE)
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i any = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf);
    for (int i = 16; i < 80; i += 16)
        any = _mm_or_si128(any, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), lf));
    return _mm_movemask_epi8(any) != 0;
#else
    constexpr uint64_t ones = 0x0101010101010101ULL, lfs = 0x0a0a0a0a0a0a0a0aULL;
    uint64_t any = 0;
    for (int i = 0; i < 80; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        uint64_t v = w ^ lfs;
        any |= (v - ones) & ~v;
    }
    return (any & (ones << 7)) != 0;
#endif
}

}  // namespace

// The line at the read position when it lies whole in the data at hand with
// at least 80 characters before its end: those need no copy, since neither
// blank filling nor the removal of a CR reaches them. nullptr otherwise.
inline const char* PdbSource::in_place()
{
    const unsigned char* data;
    std::size_t avail;
    if (!gz_ && fd_ < 0) {
        data = reinterpret_cast<const unsigned char*>(mem_) + pos_;
        avail = pos_ < memlen_ ? memlen_ - pos_ : 0;
    } else {
        data = buf_->bytes + pos_;
        avail = end_ - pos_;
    }
    if (avail < 82 || line_feed_in_80(data)) return nullptr;
    std::size_t skip;
    if (data[80] == '\n') {
        if (data[79] == '\r') return nullptr;  // a CR in column 80 is blanked
        skip = 81;
    } else if (data[81] == '\n') {
        skip = 82;
    } else {
        return nullptr;  // a longer line: the general path skips to its end
    }
    pos_ += skip;
    return reinterpret_cast<const char*>(data);
}

// Notes what the line says about the file's format, then hands it on.
inline const char* PdbSource::noted(const char* line)
{
    if (line[0] == '_' && std::memcmp(line, "_atom_site.", 11) == 0) mmcif_ = true;
    if (!first_seen_) {
        const char* p = line;
        while (p < line + 80 && (*p == ' ' || *p == '\t')) ++p;
        if (p < line + 80) {
            first_seen_ = true;
            if (p + 5 <= line + 80 && std::memcmp(p, "data_", 5) == 0) mmcif_ = true;
        }
    }
    return line;
}

const char* PdbSource::next_line()
{
    if (!done_)
        if (const char* p = in_place()) return noted(p);
    return assembled_line();
}

// The general path, kept out of line: a line to be cut, blank-filled, freed
// of its CR or gathered across blocks.
const char* PdbSource::assembled_line()
{
    std::memset(line_, ' ', 80);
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
        if (n < 80) std::memcpy(line_ + n, data, std::min<std::size_t>(seg, 80 - n));
        if (seg > 0) last = data[seg - 1];
        n += seg;
        pos_ += seg;
        if (lf) {
            ++pos_;
            break;
        }
    }
    // A CR just before the LF, or as the data's last byte, belongs to the line end.
    if (last == '\r' && n <= 80) line_[n - 1] = ' ';
    return noted(line_);
}

}  // namespace phipsi
