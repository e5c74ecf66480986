#include "dialogue/console_input.hpp"

#include "text/fatal_error.hpp"

#include <cerrno>
#include <unistd.h>

namespace phipsi {

namespace {
constexpr std::size_t block_size = 1 << 12;
}

ConsoleInput::ConsoleInput(int fd) : fd_(fd), buf_(new char[block_size]) {}

ConsoleInput::ConsoleInput(std::string_view bytes) : mem_(bytes), from_memory_(true) {}

// The next byte of the input, or -1 at its end.
int ConsoleInput::peek()
{
    if (from_memory_) return pos_ < mem_.size() ? static_cast<unsigned char>(mem_[pos_]) : -1;
    if (pos_ == end_ && !eof_) {
        ssize_t n;
        do n = ::read(fd_, buf_.get(), block_size);
        while (n < 0 && errno == EINTR);
        pos_ = 0;
        end_ = n > 0 ? static_cast<std::size_t>(n) : 0;
        eof_ = n <= 0;
    }
    return pos_ < end_ ? static_cast<unsigned char>(buf_[pos_]) : -1;
}

Answer ConsoleInput::read()
{
    Answer a;
    a.text.fill(' ');
    if (skip_lf_) {
        skip_lf_ = false;
        if (peek() == '\n') ++pos_;
    }
    if (peek() < 0) throw FatalError("end of the console input reached");
    std::size_t n = 0;
    for (int ch; (ch = peek()) >= 0;) {
        ++pos_;
        if (ch == '\n') break;
        if (ch == '\r') {
            // Do not wait for the LF that may follow; skip it at the next answer.
            skip_lf_ = true;
            break;
        }
        if (n < a.text.size())
            a.text[n++] = static_cast<char>(ch);
        else if (ch != ' ')
            a.longer = true;
    }
    return a;
}

}  // namespace phipsi
