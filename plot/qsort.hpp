#pragma once
#include <cstdint>

namespace phipsi {

// Orders slots 1..n of the residue table by ascending phi, in place, moving
// phi, psi, resnum, label and code together (omega stays). Not stable: the
// order of equal values follows from the exact steps, which are kept.
void qsort(int32_t n);

}  // namespace phipsi
