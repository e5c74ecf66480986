// The counts of a reading, as the dialogue shows them before its next question.
#pragma once
#include "pdbtext/residue_assembly.hpp"
#include "text/out.hpp"

namespace phipsi {

void write_read_summary(Out& out, const Reading& reading);

}  // namespace phipsi
