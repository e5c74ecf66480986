// Free-format number scanner for answers and record fields.
#pragma once
#include <cstdint>

namespace phipsi {

// Scans line columns ic1..ic2 (1-based, inclusive, ic2 <= 80) for up to ten
// numbers: val[0..9] receive them (all ten are zeroed first), nval their count
// (11 when an eleventh number was completed). Single precision, one rounding
// per operation, so that every caller sees the same values on every machine.
void alan(float val[10], int32_t& nval, int32_t ic1, int32_t ic2, const char* line);

// Nearest integer, halves going up: floor(v + 0.5) computed exactly. NaN or a
// result outside the 32-bit range gives the most negative 32-bit integer.
int32_t rounded(float v);

}  // namespace phipsi
