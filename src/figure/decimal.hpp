// Numbers for documents that must come out byte for byte the same on every
// machine: fixed decimals, a full stop whatever the locale, never "-0.0".
#pragma once
#include <string>

namespace phipsi::figure {

// v rounded to the given number of decimals (0 to 6).
std::string fixed(double v, int decimals);

// A whole number of tenths with one decimal: 123 -> "12.3", -5 -> "-0.5".
std::string tenths(long long count);

// v rounded to whole tenths, halves away from zero.
long long to_tenths(double v);

}  // namespace phipsi::figure
