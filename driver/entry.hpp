// One residue as the angle table and the bad-angle lists print it.
#pragma once
#include "driver/textout.hpp"

namespace phipsi {

// 25 characters: 2 blanks, the label, the residue number text, a blank, then
// phi and psi of slot k, each 7 wide with 1 decimal.
void putentry(Out& o, int k);

// The header over five entries: 125 characters, ending in a blank.
void putentryheader(Out& o);

}  // namespace phipsi
