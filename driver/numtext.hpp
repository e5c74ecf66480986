#pragma once
#include <cstdint>

namespace phipsi {

// The residue number text: |n| left-justified in 4 characters (four asterisks
// from 10000 on), packed into an int lowest byte first, negated when n < 0 so
// that the sign still marks a glycine.
int32_t numtext(int32_t n);

}  // namespace phipsi
