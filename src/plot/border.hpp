// The outlines of the allowed regions, crossed by the rows of the plot.
#pragma once
#include <cstdint>

namespace phipsi {

inline constexpr int max_border = 300;

// Plot columns of one row band crossed by the region outlines, in segment
// order (ascending within a horizontal segment); repeats are possible.
void border_columns(float lower, float upper, int32_t ncol, int32_t list[max_border], int32_t& count);

}  // namespace phipsi
