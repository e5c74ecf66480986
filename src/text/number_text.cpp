/*
 * Formats a number's magnitude into four characters, dropping the sign.
 */
#include "text/number_text.hpp"

#include <cstdio>
#include <cstring>

namespace phipsi {

std::array<char, 4> number_text(int32_t n)
{
    // Widened before negating, because the smallest int32_t has no positive counterpart.
    long long m = n < 0 ? -static_cast<long long>(n) : n;
    std::array<char, 4> t = {'*', '*', '*', '*'};
    if (m < 10000) {
        t = {' ', ' ', ' ', ' '};
        char d[8];
        int len = std::snprintf(d, sizeof d, "%lld", m);
        std::memcpy(t.data(), d, static_cast<std::size_t>(len));
    }
    return t;
}

}  // namespace phipsi
