// Free-format number scanner for answers and record fields.
#pragma once
#include <cstdint>

namespace phipsi {

struct ScannedNumbers {
    float values[10];  // the numbers found; the rest 0
    int32_t count;     // numbers found; 11 when an eleventh was completed
};

// Scans columns first..last of line (1-based, inclusive, last <= 80) for up
// to ten numbers. Single precision, one rounding per operation, so that
// every caller sees the same values on every machine.
ScannedNumbers scan_numbers(const char* line, int32_t first, int32_t last);

// Nearest integer, halves going up: floor(v + 0.5) computed exactly. NaN or a
// result outside the 32-bit range gives the most negative 32-bit integer.
int32_t rounded(float v);

// The first number of an 80-column answer, rounded; no number reads 0.
int32_t first_number(const char* answer);

}  // namespace phipsi
