// The character grid of the plot: psi down the rows (180 at the top), phi
// across the columns (-180 at the left).
#pragma once
#include <cstdint>

#include "driver/textout.hpp"

namespace phipsi {

struct Grid {
    int32_t ncol;     // plot columns: even, 2..250
    int64_t nrow;     // grid rows: even, >= 2, no upper limit
    float dx;         // 360 / ncol
    float dy;         // 360 / nrow
    int32_t mode;     // 1: each residue's one-letter code; 2: the single symbol mk(1)
    int32_t noglycine;  // 1: glycines are left out
};

// Plot column 1..ncol of a phi value (single precision, clamped).
int32_t column(float phi, int32_t ncol);

// Bounds of grid row j (1 = top): a residue is in the row when lower <= psi < upper.
void band(const Grid& g, int64_t j, float& lower, float& upper);

// Writes the title line, frame, grid rows, axis label line and phi line.
void drawgrid(Out& iout, const Grid& g);

// Grid rows from..to (1 <= from, to <= nrow) as drawgrid writes them. Each
// residue's rows are found once, so the cost grows with rows plus residues.
void drawrows(Out& iout, const Grid& g, int64_t from, int64_t to);

// The same rows the plain way, every residue tested against every row's band:
// rows times residues, kept as the reference that drawrows must match.
void scanrows(Out& iout, const Grid& g, int64_t from, int64_t to);

// The rows first..last in which slot k is drawn (first > last: none): the
// rows whose band holds its psi, when the residue is drawn at all.
void rowsof(const Grid& g, int k, int64_t& first, int64_t& last);

}  // namespace phipsi
