/*
 * Feeds the dialogue from a descriptor or from memory. answer works byte by byte through peekbyte,
 * which refills the buffer when it runs empty but leaves the byte for its caller to consume.
 * setinput clears the position and flags, so a new source starts afresh.
 */
#include "driver/console.hpp"

#include "driver/runend.hpp"
#include "driver/textout.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace phipsi {

In conin;

void setinput(int fd)
{
    conin.fd = fd;
    conin.mem = nullptr;
    conin.memlen = conin.pos = conin.end = 0;
    conin.eof = conin.skiplf = false;
}

void setinput(std::string_view bytes)
{
    setinput(-1);
    // An empty view may carry a null pointer; peekbyte then fails to read descriptor -1 and
    // reports the end too.
    conin.mem = bytes.data();
    conin.memlen = bytes.size();
}

// Next byte of the console input, or -1 at its end.
static int peekbyte()
{
    In& c = conin;
    if (c.mem) return c.pos < c.memlen ? static_cast<unsigned char>(c.mem[c.pos]) : -1;
    if (c.pos == c.end && !c.eof) {
        ssize_t n;
        do n = ::read(c.fd, c.buf, sizeof c.buf);
        while (n < 0 && errno == EINTR);
        c.pos = 0;
        c.end = n > 0 ? static_cast<std::size_t>(n) : 0;
        c.eof = n <= 0;
    }
    return c.pos < c.end ? static_cast<unsigned char>(c.buf[c.pos]) : -1;
}

void answer(char ans[80])
{
    flush(con);
    std::memset(ans, ' ', 80);
    if (conin.skiplf) {
        conin.skiplf = false;
        if (peekbyte() == '\n') ++conin.pos;
    }
    if (peekbyte() < 0) fatal("end of the console input reached");
    int n = 0;
    for (int ch; (ch = peekbyte()) >= 0;) {
        ++conin.pos;
        if (ch == '\n') break;
        if (ch == '\r') {
            // Do not wait for the LF that may follow; skip it at the next answer.
            conin.skiplf = true;
            break;
        }
        // Further bytes are consumed but dropped, so the next answer starts on its own line.
        if (n < 80) ans[n++] = static_cast<char>(ch);
    }
}

}  // namespace phipsi
