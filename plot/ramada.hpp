#pragma once
#include "driver/textout.hpp"

namespace phipsi {

// The plot stage: its own questions on the console, then the grid and the
// summary lines to iout, then the reports.
void ramada(Out& iout);

// Puts the mark characters back into their program-start state.
void resetplot();

}  // namespace phipsi
