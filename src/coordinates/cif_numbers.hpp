// The numbers of an atom table read without std::from_chars for the forms
// nearly every file writes: a short decimal ("-12.345") and a short
// integer. Each reads to exactly what from_chars gives, or declines and
// leaves the text to from_chars: the fast forms are a short cut, never a
// second reading.
#pragma once
#include <cstdint>
#include <string_view>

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

}  // namespace phipsi
