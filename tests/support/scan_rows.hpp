// Test support: the grid rows drawn the plain way, every residue tested
// against every row's band: rows times residues, kept as the reference that
// draw_rows must match.
#pragma once
#include <cstdint>

#include "plot/grid.hpp"

namespace phipsi::test {

void scan_rows(Out& out, const Grid& g, const ResidueTable& table, int64_t from, int64_t to);

}  // namespace phipsi::test
