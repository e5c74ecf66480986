/*
 * Buffers the text for the console, the output file and the error stream, and formats fixed-width
 * numbers. The put functions copy into buf and call flush only when it is full, so text reaches
 * its destination late unless a caller flushes. putint and putfix format into a local buffer
 * through fmtint and fmtfix and pass the result to put. Flushing a sink with fatalonfail set can
 * throw RunEnd, so a write to the output file may end the run.
 */
#include "driver/textout.hpp"

#include "driver/runend.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace phipsi {

Out con;
Out outfile;
Out errs;

bool flush(Out& o)
{
    std::size_t done = 0;
    if (o.mem) {
        o.mem->append(o.buf, o.len);
        done = o.len;
    } else if (o.fd >= 0 && !o.failed) {
        while (done < o.len) {
            ssize_t n = ::write(o.fd, o.buf + done, o.len - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                o.failed = true;
                break;
            }
            // write may accept fewer bytes than asked, so the loop goes on from there.
            done += static_cast<std::size_t>(n);
        }
    }
    // The buffer is emptied even when the write failed or there is no destination, so the put
    // functions find room again and their loops end.
    o.len = 0;
    if (o.failed && o.fatalonfail) {
        o.fatalonfail = false;  // report once; the closing path checks failed
        fatal("cannot write the output file");
    }
    return !o.failed;
}

void put(Out& o, std::string_view s)
{
    while (!s.empty()) {
        if (o.len == sizeof o.buf) flush(o);
        std::size_t n = std::min(s.size(), sizeof o.buf - o.len);
        std::memcpy(o.buf + o.len, s.data(), n);
        o.len += n;
        s.remove_prefix(n);
    }
}

void put(Out& o, char c)
{
    if (o.len == sizeof o.buf) flush(o);
    o.buf[o.len++] = c;
}

void putn(Out& o, char c, long long n)
{
    while (n > 0) {
        if (o.len == sizeof o.buf) flush(o);
        std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), sizeof o.buf - o.len);
        std::memset(o.buf + o.len, c, k);
        o.len += k;
        n -= static_cast<long long>(k);
    }
}

void eol(Out& o) { put(o, std::string_view("\r\n")); }

void line(Out& o, std::string_view s)
{
    put(o, s);
    eol(o);
}

int fmtint(char* dst, long long v, int w)
{
    char tmp[32];
    int n = std::snprintf(tmp, sizeof tmp, "%lld", v);
    if (n > w) {
        std::memset(dst, '*', static_cast<std::size_t>(w));
    } else {
        std::memset(dst, ' ', static_cast<std::size_t>(w - n));
        std::memcpy(dst + (w - n), tmp, static_cast<std::size_t>(n));
    }
    return w;
}

int fmtfix(char* dst, double v, int w, int d)
{
    if (!std::isfinite(v)) {
        std::memset(dst, '*', static_cast<std::size_t>(w));
        return w;
    }
    bool neg = std::signbit(v);
    // glibc prints the exact binary value; 400 decimals reach every float
    // digit, so the rounding below sees the true value, not a rounded one.
    char exact[800];
    // The largest double has 309 integer digits, so at most 309 + 1 + 400 characters are needed
    // and 800 suffice.
    int n = std::snprintf(exact, sizeof exact, "%.400f", std::fabs(v));
    if (n <= 0 || n >= static_cast<int>(sizeof exact)) {
        std::memset(dst, '*', static_cast<std::size_t>(w));
        return w;
    }
    char* point = std::strchr(exact, '.');
    int intlen = static_cast<int>(point - exact);
    // Keep the integer digits and d decimals, then round on the next digit.
    char digits[400];
    int nd = 0;
    for (int i = 0; i < intlen; ++i) digits[nd++] = exact[i];
    for (int i = 0; i < d; ++i) digits[nd++] = point[1 + i];
    // One digit decides, since the digits are exact: 5 or more means at least half a unit. With d
    // = 1, 0.25 becomes 0.3 and -0.25 becomes -0.3.
    if (point[1 + d] >= '5') {
        int i = nd - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            // The kept digits were all 9: 999.96 with d = 1 keeps 9999, which turns to 0000 and
            // here to 10000 with four integer digits, giving 1000.0.
            std::memmove(digits + 1, digits, static_cast<std::size_t>(nd));
            digits[0] = '1';
            ++nd;
            ++intlen;
        }
    }
    // Integer part without leading zeros ("0" is dropped first when short of room).
    int lead = 0;
    while (lead < intlen - 1 && digits[lead] == '0') ++lead;
    std::string_view ip(digits + lead, static_cast<std::size_t>(intlen - lead));
    std::string_view fp(digits + intlen, static_cast<std::size_t>(d));
    int need = (neg ? 1 : 0) + static_cast<int>(ip.size()) + 1 + d;
    // 0.5 with w = 2 and d = 1 needs three columns with its zero, so it prints as .5 instead.
    if (need > w && ip == "0") {
        ip = {};
        --need;
    }
    if (need > w) {
        std::memset(dst, '*', static_cast<std::size_t>(w));
        return w;
    }
    char* p = dst;
    std::memset(p, ' ', static_cast<std::size_t>(w - need));
    p += w - need;
    if (neg) *p++ = '-';
    std::memcpy(p, ip.data(), ip.size());
    p += ip.size();
    *p++ = '.';
    std::memcpy(p, fp.data(), fp.size());
    return w;
}

void putint(Out& o, long long v, int w)
{
    // tmp holds 64 characters, so w must not exceed 64.
    char tmp[64];
    put(o, std::string_view(tmp, static_cast<std::size_t>(fmtint(tmp, v, w))));
}

void putfix(Out& o, double v, int w, int d)
{
    char tmp[64];
    put(o, std::string_view(tmp, static_cast<std::size_t>(fmtfix(tmp, v, w, d))));
}

void puttext4(Out& o, int32_t packed)
{
    // The text's bytes are all below 128, so the magnitude always fits.
    uint32_t m = packed < 0 ? 0u - static_cast<uint32_t>(packed) : static_cast<uint32_t>(packed);
    // The shifts undo numtext's packing whatever the machine's byte order; the sign that marks a
    // glycine is already gone from m.
    char t[4] = {static_cast<char>(m & 0xff), static_cast<char>((m >> 8) & 0xff),
                 static_cast<char>((m >> 16) & 0xff), static_cast<char>((m >> 24) & 0xff)};
    put(o, std::string_view(t, 4));
}

}  // namespace phipsi
