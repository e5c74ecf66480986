// The Top8000 reference distributions (Richardson Laboratory, CC BY 4.0),
// compiled into the program: one 180 x 180 grid of 2-degree bins per class.
#pragma once
#include <span>

#include "validation/rama_class.hpp"

namespace phipsi {

inline constexpr int rama_bins = 180;

// Row-major by phi: the value of bin (i, j) is grid[i * rama_bins + j], the
// bin centred at phi = rama_bin_centre(i), psi = rama_bin_centre(j). Values
// are the fraction of the reference distribution in less dense bins; both
// axes wrap at 180 degrees.
using RamaGrid = std::span<const double, rama_bins * rama_bins>;

constexpr double rama_bin_centre(int bin) { return -179.0 + 2.0 * bin; }

enum class TablePrecision {
    Published,  // the values as the tables give them
    SixDigits,  // rounded to six significant digits, as phenix.ramalyze carries them
};

RamaGrid top8000_grid(RamaClass c, TablePrecision precision = TablePrecision::Published);

// Tells the kernel that the grids are read a value here and there. Each
// lookup otherwise maps 64 kB of them around the page it needs, a large part
// of a small run's memory (bench/RESULTS.md). Only a hint: the values are
// the same either way.
void advise_sparse_grid_reads();

}  // namespace phipsi
