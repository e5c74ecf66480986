// The list of all torsional angles, five residues a line.
#pragma once
#include "residues/residue_table.hpp"
#include "text/out.hpp"

namespace phipsi {

void write_angle_table(Out& out, const ResidueTable& table);

}  // namespace phipsi
