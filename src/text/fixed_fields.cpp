#include "text/fixed_fields.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace phipsi {

int format_int(char* dst, long long v, int w)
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

namespace {

// The digits of a >= 0 rounded half up to d decimals, the last d of them the
// decimals: digits[0..nd), intlen = nd - d integer digits (at least one).

// Exactly, with integers: a = m * 2^e, so a * 10^d = m * 10^d / 2^-e, whose
// quotient and remainder in 128 bits give the digits and the rounding. Covers
// a < 2^63 and d <= 9, where it is much cheaper than printing 400 decimals;
// false outside that.
bool scaled_digits(double a, int d, char* digits, int& nd, int& intlen)
{
    if (d < 0 || d > 9) return false;
    __extension__ typedef unsigned __int128 u128;
    uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    int biased = static_cast<int>(bits >> 52);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    int e = -1074;
    if (biased != 0) {
        m |= uint64_t{1} << 52;
        e = biased - 1075;
    }
    if (e > 10) return false;
    u128 scale = 1;
    for (int i = 0; i < d; ++i) scale *= 10;
    u128 n;
    if (e >= 0) {
        n = (u128{m} << e) * scale;
    } else if (e >= -100) {
        u128 p = u128{m} * scale;  // below 2^83
        int s = -e;
        n = p >> s;
        if ((p & ((u128{1} << s) - 1)) >= (u128{1} << (s - 1))) ++n;  // fraction >= 1/2
    } else {
        n = 0;  // a * 10^d < 2^53 * 2^30 / 2^101: rounds to 0
    }
    char rev[48];
    int len = 0;
    do {
        rev[len++] = static_cast<char>('0' + static_cast<int>(n % 10));
        n /= 10;
    } while (n != 0 || len < d + 1);
    for (nd = 0; nd < len; ++nd) digits[nd] = rev[len - 1 - nd];
    intlen = nd - d;
    return true;
}

// The same from the exact decimal expansion: glibc prints the exact binary
// value, and 400 decimals reach every float digit, so the rounding sees the
// true value, not a rounded one. false when the expansion does not fit.
bool printed_digits(double a, int d, char* digits, int& nd, int& intlen)
{
    char exact[800];
    int n = std::snprintf(exact, sizeof exact, "%.400f", a);
    if (n <= 0 || n >= static_cast<int>(sizeof exact)) return false;
    char* point = std::strchr(exact, '.');
    intlen = static_cast<int>(point - exact);
    // Keep the integer digits and d decimals, then round on the next digit.
    nd = 0;
    for (int i = 0; i < intlen; ++i) digits[nd++] = exact[i];
    for (int i = 0; i < d; ++i) digits[nd++] = point[1 + i];
    if (point[1 + d] >= '5') {
        int i = nd - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            std::memmove(digits + 1, digits, static_cast<std::size_t>(nd));
            digits[0] = '1';
            ++nd;
            ++intlen;
        }
    }
    return true;
}

}  // namespace

int format_fixed(char* dst, double v, int w, int d)
{
    if (!std::isfinite(v)) {
        std::memset(dst, '*', static_cast<std::size_t>(w));
        return w;
    }
    bool neg = std::signbit(v);
    double a = std::fabs(v);
    char digits[400];
    int nd, intlen;
    if (!scaled_digits(a, d, digits, nd, intlen) && !printed_digits(a, d, digits, nd, intlen)) {
        std::memset(dst, '*', static_cast<std::size_t>(w));
        return w;
    }
    // Integer part without leading zeros ("0" is dropped first when short of room).
    int lead = 0;
    while (lead < intlen - 1 && digits[lead] == '0') ++lead;
    std::string_view ip(digits + lead, static_cast<std::size_t>(intlen - lead));
    std::string_view fp(digits + intlen, static_cast<std::size_t>(d));
    int need = (neg ? 1 : 0) + static_cast<int>(ip.size()) + 1 + d;
    if (need > w && ip == "0") {
        ip.remove_prefix(ip.size());  // empty, but still pointing into digits for memcpy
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

void put_int(Out& o, long long v, int w)
{
    char tmp[64];
    o.put(std::string_view(tmp, static_cast<std::size_t>(format_int(tmp, v, w))));
}

void put_fixed(Out& o, double v, int w, int d)
{
    char tmp[64];
    o.put(std::string_view(tmp, static_cast<std::size_t>(format_fixed(tmp, v, w, d))));
}

}  // namespace phipsi
