// The text phenix.ramalyze prints, from its header line to its last SUMMARY
// line, so that scripts which parse it read ours.
#pragma once
#include <string>

#include "formats/text_blocks.hpp"
#include "ramalyze/ramalyze_selection.hpp"

namespace phipsi {

// Appends the lines to `out`, a residue's line at a time.
void write_ramalyze(const RamalyzeSelection& selection, TextBlocks& out);
inline void write_ramalyze(const RamalyzeSelection& selection, std::string& out)
{
    TextBlocks whole(out);
    write_ramalyze(selection, whole);
}

}  // namespace phipsi
