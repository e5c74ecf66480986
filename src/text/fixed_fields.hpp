// The fixed-width number fields of the reports, as a line printer's
// formatted output gives them: right-justified, asterisks when too wide.
#pragma once
#include <cstdint>

#include "text/out.hpp"

namespace phipsi {

// Fixed point, w wide, d decimals, rounded half away from zero on the exact
// value; "0" before the point only when there is room; a negative value that
// rounds to zero keeps its minus sign; w asterisks when it does not fit.
// Formats into dst and returns w.
int format_fixed(char* dst, double v, int w, int d);
// Right-justified integer, w asterisks when too wide. Returns w.
int format_int(char* dst, long long v, int w);

void put_fixed(Out& o, double v, int w, int d);
void put_int(Out& o, long long v, int w);

}  // namespace phipsi
