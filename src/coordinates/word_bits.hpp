// Bit counts of a 64-bit word, for the readers that scan text a word at a
// time. Not <bit>: the sources that include gemmi's CIF headers are
// compiled as C++17 in the fuzzing build (see fuzz/CMakeLists.txt).
#pragma once
#include <cstdint>
#include <cstring>

namespace phipsi {

// The number of zero bits below the lowest set one; 64 for 0.
inline int trailing_zeros(std::uint64_t x) { return x == 0 ? 64 : __builtin_ctzll(x); }

inline int set_bits(std::uint64_t x) { return __builtin_popcountll(x); }

inline std::uint64_t bits_of(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline double double_of(std::uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

}  // namespace phipsi
