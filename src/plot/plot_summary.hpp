// The lines under the plot: the legend, the resolution, and what was read
// and plotted.
#pragma once
#include <cstdint>
#include <optional>

#include "plot/grid.hpp"
#include "residues/residue_range.hpp"
#include "residues/residue_table.hpp"
#include "text/out.hpp"

namespace phipsi {

// chain 0 reads "all chains"; it is only reported, never used to select.
void write_plot_summary(Out& out, const Grid& g, const ResidueTable& table, int32_t chain,
                        const std::optional<ResidueRange>& range);

}  // namespace phipsi
