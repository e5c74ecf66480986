#include "structure/text_source.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "structure/read_error.hpp"

namespace phipsi {

namespace {

constexpr std::size_t chunk = 1 << 16;

gzFile handle(void* p) { return static_cast<gzFile>(p); }

[[noreturn]] void fail_errno() { throw ReadError(std::strerror(errno)); }

}  // namespace

TextSource::TextSource(const std::string& path) : buf_(chunk)
{
    int fd = path == "-" ? ::dup(STDIN_FILENO) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail_errno();
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw ReadError("is a directory");
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        file_size_ = static_cast<std::size_t>(st.st_size);
        unsigned char trailer[4];
        // Deflate expands at most 1032 times: a trailer stating more is
        // damaged or forged, and no reason to ask for gigabytes up front.
        if (file_size_ >= 18 && ::pread(fd, trailer, 4, st.st_size - 4) == 4)
            gzip_size_ =
                std::min(trailer[0] | trailer[1] << 8 | trailer[2] << 16 | std::size_t{trailer[3]} << 24,
                         file_size_ * 1032);
    }
    gz_ = ::gzdopen(fd, "rb");
    if (!gz_) {
        ::close(fd);
        throw ReadError("cannot open for reading");
    }
    ::gzbuffer(handle(gz_), chunk);
}

TextSource::TextSource(InMemory memory)
    : buf_(memory.text.begin(), memory.text.end()), end_(buf_.size()), eof_(true)
{
}

TextSource::~TextSource()
{
    if (gz_) ::gzclose(handle(gz_));
}

void TextSource::check(int n)
{
    int code = Z_OK;
    const char* message = ::gzerror(handle(gz_), &code);
    if (n < 0 || (code != Z_OK && code != Z_BUF_ERROR)) {
        if (code == Z_ERRNO) fail_errno();
        // zlib names a descriptor it was given as "<fd:3>: "; the caller names the file.
        std::string_view reason = message;
        if (reason.starts_with("<fd:") && reason.find(">: ") != std::string_view::npos)
            reason.remove_prefix(reason.find(">: ") + 3);
        throw ReadError("gzip data: " + std::string(reason));
    }
    if (n == 0) {
        // zlib reports a cut-off compressed stream only once the data ends.
        if (code == Z_BUF_ERROR) throw ReadError("gzip data: truncated (unexpected end of file)");
        eof_ = true;
    }
}

bool TextSource::fill()
{
    if (eof_) return false;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (buf_.size() - end_ < chunk) buf_.resize(end_ + chunk);
    errno = 0;
    int n = ::gzread(handle(gz_), buf_.data() + end_, static_cast<unsigned>(buf_.size() - end_));
    check(n);
    if (eof_) return false;
    end_ += static_cast<std::size_t>(n);
    return true;
}

std::string_view TextSource::peek(std::size_t n)
{
    while (end_ - pos_ < n && fill()) {
    }
    return {buf_.data() + pos_, std::min(n, end_ - pos_)};
}

char* TextSource::gets(char* line, int size)
{
    const std::size_t most = static_cast<std::size_t>(size) - 1;
    const char* nl = nullptr;
    for (;;) {
        std::size_t have = std::min(most, end_ - pos_);
        nl = static_cast<const char*>(std::memchr(buf_.data() + pos_, '\n', have));
        if (nl || have == most || !fill()) break;
    }
    std::size_t len =
        nl ? static_cast<std::size_t>(nl - (buf_.data() + pos_)) + 1 : std::min(most, end_ - pos_);
    if (len == 0) return nullptr;
    std::memcpy(line, buf_.data() + pos_, len);
    line[len] = '\0';
    pos_ += len;
    return line;
}

int TextSource::getc()
{
    if (pos_ == end_ && !fill()) return EOF;
    return static_cast<unsigned char>(buf_[pos_++]);
}

namespace {

// Counts lines through the text as it arrives and throws at the first one
// longer than the limit (0: none).
class LineLimit {
public:
    explicit LineLimit(std::size_t longest) : longest_(longest) {}
    void add(const char* p, std::size_t n)
    {
        if (longest_ == 0) return;
        const char* const end = p + n;
        while (p < end) {
            const auto* nl =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const std::size_t piece = static_cast<std::size_t>((nl ? nl : end) - p);
            if ((length_ += piece) > longest_)
                throw ReadError("line " + std::to_string(line_) + " is longer than " +
                                std::to_string(longest_ >> 20) + " MB");
            if (!nl) break;
            ++line_;
            length_ = 0;
            p = nl + 1;
        }
    }

private:
    std::size_t longest_, length_ = 0, line_ = 1;
};

}  // namespace

std::string TextSource::read_rest(std::size_t longest_line)
{
    LineLimit limit(longest_line);
    std::string rest(buf_.data() + pos_, end_ - pos_);
    limit.add(rest.data(), rest.size());
    std::vector<char>().swap(buf_);
    pos_ = end_ = 0;
    // Room for the whole text at once, when its size is known, and a chunk
    // more to see the end: growing by doubling copies the text over and over
    // and touches twice its pages (bench/RESULTS.md).
    const std::size_t expected = ::gzdirect(handle(gz_)) ? file_size_ : gzip_size_;
    rest.reserve(std::max(expected, rest.size()) + chunk);
    // gzread takes an int-sized count: a gigabyte at most; with a limit, no
    // more than it at once.
    const std::size_t most =
        longest_line ? std::min(longest_line, std::size_t{1} << 30) : std::size_t{1} << 30;
    while (!eof_) {
        std::size_t have = rest.size();
        std::size_t room = rest.capacity() - have;
        if (room < chunk) room = std::max(chunk, have);
        rest.resize(have + std::min(room, most));
        errno = 0;
        int n = ::gzread(handle(gz_), rest.data() + have, static_cast<unsigned>(rest.size() - have));
        rest.resize(have + static_cast<std::size_t>(std::max(n, 0)));
        check(n);
        limit.add(rest.data() + have, rest.size() - have);
    }
    return rest;
}

}  // namespace phipsi
