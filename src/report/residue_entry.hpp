// One residue as the angle table and the bad-angle lists print it.
#pragma once
#include "residues/residue_table.hpp"
#include "text/out.hpp"

namespace phipsi {

// The printed value of an angle: its degrees, or 2000 when never computed
// and 1000 when the geometry failed, as the table's footnote explains.
float printed_degrees(const Angle& a);

// The first width characters of the label, the number text, a blank, then
// phi and psi, each 7 wide with 1 decimal.
void put_residue(Out& out, const Residue& r, int width);

// 25 characters: 2 blanks, then the residue with its whole 4-character label.
void put_entry(Out& out, const Residue& r);

// The header over five entries: 125 characters, ending in a blank.
void put_entry_header(Out& out);

}  // namespace phipsi
