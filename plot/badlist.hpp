#pragma once
#include <cstdint>

#include "driver/textout.hpp"

namespace phipsi {

// The non-trans peptide list and the bad-angle list by quadrant. Compacts the
// bad residues into slots 1..m of the table; with none, ends the run (status 0).
void badlist(Out& iout, int32_t noglycine);

// Whether (phi, psi) lies in one of the six allowed boxes.
bool allowed(float p, float s);

}  // namespace phipsi
