#pragma once
#include <cstdint>

namespace phipsi {

inline constexpr int maxborder = 300;

// Plot columns of one row band crossed by the region outlines, in segment
// order (ascending within a horizontal segment); repeats are possible.
void border(float lower, float upper, int32_t ncol, int32_t list[maxborder], int32_t& count);

}  // namespace phipsi
