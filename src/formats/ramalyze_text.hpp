// The text phenix.ramalyze prints, from its header line to its last SUMMARY
// line, so that scripts which parse it read ours.
#pragma once
#include <string>

#include "ramalyze/ramalyze_selection.hpp"

namespace phipsi {

// Appends the lines to `out`.
void write_ramalyze(const RamalyzeSelection& selection, std::string& out);

}  // namespace phipsi
