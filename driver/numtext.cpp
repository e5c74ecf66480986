/*
 * Packs a residue number as text, widening it first so that even the most negative int can be
 * negated.
 */
#include "driver/numtext.hpp"

#include <cstdio>
#include <cstring>

namespace phipsi {

int32_t numtext(int32_t n)
{
    long long m = n < 0 ? -static_cast<long long>(n) : n;
    char t[5] = "****";
    if (m < 10000) {
        std::memset(t, ' ', 4);
        char d[8];
        int len = std::snprintf(d, sizeof d, "%lld", m);
        std::memcpy(t, d, static_cast<std::size_t>(len));
    }
    // 12 becomes "12  ", bytes 49, 50, 32, 32, packed as 538980913.
    int32_t v = t[0] + 256 * t[1] + 65536 * t[2] + 16777216 * t[3];
    return n < 0 ? -v : v;
}

}  // namespace phipsi
