// The character grid of the plot: psi down the rows (180 at the top), phi
// across the columns (-180 at the left).
#pragma once
#include <cstdint>
#include <string_view>

#include "plot/plot_choices.hpp"
#include "residues/residue_table.hpp"
#include "text/out.hpp"

namespace phipsi {

struct Grid {
    int32_t ncol;  // plot columns: even, 2..250
    int64_t nrow;  // grid rows: even, >= 2, no upper limit
    float dx;      // 360 / ncol
    float dy;      // 360 / nrow
    PlotChoices choices;
};

Grid make_grid(const PlotChoices& choices);

// Plot column 1..ncol of a phi value (single precision, clamped).
int32_t column(float phi, int32_t ncol);

// Bounds of grid row j (1 = top): a residue is in the row when lower <= psi < upper.
void band(const Grid& g, int64_t j, float& lower, float& upper);

// Whether a residue is drawn at all: both angles computed and in range, and
// not a glycine when glycines are left out.
bool drawable(const Grid& g, const Residue& r);

// Writes the title line (the whole 80 characters of title), frame, grid
// rows, axis label line and phi line for the used rows of the table.
void draw_grid(Out& out, const Grid& g, const ResidueTable& table, std::string_view title);

// Grid rows from..to (1 <= from, to <= nrow) as draw_grid writes them. Each
// residue's rows are found once, so the cost grows with rows plus residues.
void draw_rows(Out& out, const Grid& g, const ResidueTable& table, int64_t from, int64_t to);

// Row j with the residues rows[index[0..n)] marked in it, in that order.
void draw_row(Out& out, const Grid& g, int64_t j, const std::vector<Residue>& rows, const int32_t* index,
              int32_t n);

// The rows first..last in which a residue is drawn (first > last: none): the
// rows whose band holds its psi, when the residue is drawn at all.
void rows_of(const Grid& g, const Residue& r, int64_t& first, int64_t& last);

}  // namespace phipsi
