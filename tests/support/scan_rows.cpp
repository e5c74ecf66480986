/*
 * Draws the grid rows from `from` to `to`, both included, collecting for each the indices of the
 * drawable residues in its band.
 */
#include "support/scan_rows.hpp"

#include <vector>

namespace phipsi::test {

void scan_rows(Out& out, const Grid& g, const ResidueTable& table, int64_t from, int64_t to)
{
    std::vector<int32_t> index;
    for (int64_t j = from; j <= to; ++j) {
        float lower, upper;
        band(g, j, lower, upper);
        index.clear();
        for (std::size_t k = 0; k < table.used; ++k) {
            const Residue& r = table.rows[k];
            if (!drawable(g, r)) continue;
            // The upper limit is left out, so bands sharing a border do not both take a psi on it.
            if (lower <= r.psi.degrees && r.psi.degrees < upper) index.push_back(static_cast<int32_t>(k));
        }
        draw_row(out, g, j, table.rows, index.data(), static_cast<int32_t>(index.size()));
    }
}

}  // namespace phipsi::test
