#pragma once
#include <vector>

#include "residues/residue_table.hpp"

namespace phipsi {

// Orders residues by ascending phi, moving whole rows. Not stable: the order
// of equal values follows from the exact steps of this quicksort, which the
// bad-angle list has always printed, so they are kept.
void sort_by_phi(std::vector<Residue>& rows);

}  // namespace phipsi
