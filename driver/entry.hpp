// One residue as the angle table and the bad-angle lists print it.
#pragma once
#include "driver/textout.hpp"

namespace phipsi {

// The first width characters of slot k's label, its residue number text, a
// blank, then phi and psi, each 7 wide with 1 decimal.
void putresidue(Out& o, int k, int width);

// 25 characters: 2 blanks, then the residue with its whole 4-character label.
void putentry(Out& o, int k);

// The header over five entries: 125 characters, ending in a blank.
void putentryheader(Out& o);

}  // namespace phipsi
