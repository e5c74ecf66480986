// The lists after the plot: non-trans peptides, then residues whose angles
// lie outside every allowed box, by quadrant.
#pragma once
#include "residues/residue_table.hpp"
#include "text/out.hpp"

namespace phipsi {

// Whether (phi, psi) lies in one of the six allowed boxes.
bool allowed(float phi, float psi);

enum class AngleLists {
    listed,          // some residue has bad angles
    no_bad_residue,  // none: the dialogue ends without its final pause
};

// Writes the non-trans peptide list, then the bad-angle list (glycines
// judged only when kept). Leaves the table as it is.
AngleLists write_angle_lists(Out& out, const ResidueTable& table, bool keep_glycine);

}  // namespace phipsi
