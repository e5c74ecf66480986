// The residue number as the reports print it: 4 characters.
#pragma once
#include <array>
#include <cstdint>

namespace phipsi {

// |n| left-justified in 4 characters, blank-filled; four asterisks from
// 10000 on.
std::array<char, 4> number_text(int32_t n);

}  // namespace phipsi
