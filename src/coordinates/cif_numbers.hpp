// The numbers of an atom table read without std::from_chars for the forms
// nearly every file writes: a short decimal ("-12.345") and a short
// integer. Each reads to exactly what from_chars gives, or declines and
// leaves the text to from_chars: the fast forms are a short cut, never a
// second reading.
#pragma once
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "coordinates/word_bits.hpp"

namespace phipsi {

// [-]digits[.digits] or [-].digits, at most 15 digits in all, to the
// correctly rounded double. Below 10^15 the digits are an exact double, and
// so is 10^k for k <= 15: one division, which IEEE arithmetic rounds
// correctly, gives the correctly rounded quotient, as from_chars does.
inline bool short_decimal(std::string_view text, double& out)
{
    static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = text.data();
    const char* const e = p + text.size();
    const bool negative = p != e && *p == '-';
    p += negative;
    std::uint64_t digits = 0;
    int count = 0, decimals = 0;
    for (; p != e && static_cast<unsigned char>(*p - '0') < 10; ++p, ++count)
        digits = digits * 10 + static_cast<unsigned>(*p - '0');
    if (p != e && *p == '.')
        for (++p; p != e && static_cast<unsigned char>(*p - '0') < 10; ++p, ++count, ++decimals)
            digits = digits * 10 + static_cast<unsigned>(*p - '0');
    if (p != e || count == 0 || count > 15) return false;
    const double value = static_cast<double>(digits) / powers_of_ten[decimals];
    out = negative ? -value : value;
    return true;
}

// The same reading of a text of at most 8 characters, without a branch per
// character (a coordinate's digits before and after the point vary from one
// to the next, and a branch on each would be mispredicted): the 8 bytes from
// `p` must be readable, those past `n` are ignored.
inline bool short_decimal_word(const char* p, std::size_t n, double& out)
{
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    return short_decimal({p, n}, out);
#endif
    static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    // low[k]: the k first bytes of a word.
    static constexpr std::uint64_t low[] = {0,
                                            0xff,
                                            0xffff,
                                            0xffffff,
                                            0xffffffff,
                                            0xffffffffff,
                                            0xffffffffffff,
                                            0xffffffffffffff,
                                            0xffffffffffffffff};
    constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    if (n == 0 || n > 8) return short_decimal({p, n}, out);
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    v &= low[n];
    const bool negative = (v & 0xff) == '-';
    v >>= 8 * static_cast<unsigned>(negative);
    n -= negative;
    // The first point, if any: zero bytes of v ^ '.'s; the lowest found is
    // exact (a borrow only marks bytes above a true one), and a second point
    // is a byte that is not a digit below.
    const std::uint64_t t = v ^ (ones * '.');
    const std::uint64_t points = (t - ones) & ~t & highs;
    const bool point = points != 0;
    const std::size_t at = point ? static_cast<std::size_t>(trailing_zeros(points)) / 8 : n;
    // The digits closed up over the point, the first in the lowest byte.
    const std::uint64_t x = (v & low[at]) | ((v >> 8) & ~low[at]);
    const std::size_t count = n - point;
    const std::uint64_t zeros = (ones * '0') & low[count];
    // Each byte a digit: not below '0' (no borrow), not above '9' (no carry
    // into the high bit), and no high bit of its own.
    if (count == 0 || (((x + ((ones * 0x46) & low[count])) | (x - zeros) | x) & highs & low[count]) != 0)
        return short_decimal({p, n + negative}, out);
    // Shifted up so that the missing leading digits are zeros, then paired
    // up by multiplications, the first digit the most significant.
    std::uint64_t d = (x - zeros) << (8 * (8 - count));
    d = (d * 2561) >> 8 & 0x00ff00ff00ff00ff;
    d = (d * 6553601) >> 16 & 0x0000ffff0000ffff;
    d = (d * 42949672960001) >> 32;
    const double value = static_cast<double>(d) / powers_of_ten[point ? count - at : 0];
    // The sign put in without a branch: half of all coordinates are negative.
    out = double_of(bits_of(value) | std::uint64_t{negative} << 63);
    return true;
}

// [-]digits, at most 9 of them: an int as from_chars reads it.
inline bool short_integer(std::string_view text, int& out)
{
    const char* p = text.data();
    const char* const e = p + text.size();
    const bool negative = p != e && *p == '-';
    p += negative;
    if (p == e || e - p > 9) return false;
    int value = 0;
    for (; p != e; ++p) {
        const auto digit = static_cast<unsigned char>(*p - '0');
        if (digit >= 10) return false;
        value = value * 10 + digit;
    }
    out = negative ? -value : value;
    return true;
}

// What from_chars reads of the forms the short readings leave: apart, so
// that the short ones are made where they are called.
[[gnu::noinline]] inline bool long_number(std::string_view v, double& out)
{
    const char* b = v.data();
    const char* e = b + v.size();
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    const char first = *(b + (*b == '-' && b + 1 != e));
    if (!(first >= '0' && first <= '9') && first != '.') return false;
    auto [p, ec] = std::from_chars(b, e, out, std::chars_format::general);
    return ec == std::errc() && p == e;
}

// A plain decimal number (no standard uncertainty, no null) as the atom
// table's coordinates are read: from_chars and gemmi's fast_float both
// round correctly, so they agree to the bit. `readable`: the 8 bytes from
// the start of `v` may be read.
inline bool plain_number(std::string_view v, double& out, bool readable)
{
    return (readable ? short_decimal_word(v.data(), v.size(), out) : short_decimal(v, out)) ||
           long_number(v, out);
}

// Why a file whose kept atom has a coordinate that is not such a number is
// declined.
inline constexpr const char* coordinate_not_a_number = "a coordinate that is not a plain number";

}  // namespace phipsi
