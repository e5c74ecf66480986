// The characters of the plot besides the residues' own symbols.
#pragma once

namespace phipsi {

// A cell holding 2..9 residues shows the count; ten or more show this.
inline constexpr char ten_or_more = '*';
inline constexpr char zero_guide = '.';   // the psi = 0 row and the phi = 0 column
inline constexpr char region_edge = '+';  // the outlines of the allowed regions

}  // namespace phipsi
