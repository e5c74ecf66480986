/*
 * Formats numbers as text for the figures, either from a double or from an integer count of tenths
 * that callers can subtract without rounding error.
 */
#include "figure/decimal.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace phipsi::figure {

std::string fixed(double v, int decimals)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string s = ec == std::errc{} ? std::string(buf, end) : std::string("0");
    // Text made only of minus, zeros and point is a negative zero: "-0.00" loses its sign, "-0.05"
    // keeps it.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string tenths(long long count)
{
    const long long whole = std::llabs(count) / 10, tenth = std::llabs(count) % 10;
    // The sign is written separately because -5 / 10 is 0 and would lose it.
    std::string s = count < 0 ? "-" : "";
    s += std::to_string(whole);
    s += '.';
    s += static_cast<char>('0' + tenth);
    return s;
}

long long to_tenths(double v) { return std::llround(v * 10); }

}  // namespace phipsi::figure
