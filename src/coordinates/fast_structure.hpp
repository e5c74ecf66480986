// The command line's fast path from a coordinate file to the structure every
// format reads: the file is streamed and only what the formats look at is
// kept (see slim_structure.hpp). It reads what it can read with certainty and
// otherwise declines, giving the reason, so that the caller can read the file
// the ordinary way (gemmi): the output never depends on which reader ran.
#pragma once
#include <optional>
#include <string>

#include <gemmi/model.hpp>

#include "structure/structure_file.hpp"

namespace phipsi {

struct FastOutcome {
    std::optional<gemmi::Structure> structure;  // empty: declined
    PdbFacts facts;                             // of a PDB file
    std::string declined;                       // why
};

// `names`: how a PDB file is read, as read_structure_file reads it.
FastOutcome fast_structure(const std::string& path, ReadAs names = ReadAs::meant);

}  // namespace phipsi
