// The command line's fast path from a coordinate file to the structure every
// format reads: the file is streamed and only what the formats look at is
// kept (see slim_structure.hpp). It reads what it can read with certainty and
// otherwise declines, giving the reason, so that the caller can read the file
// the ordinary way (gemmi): the output never depends on which reader ran.
#pragma once
#include <optional>
#include <string>

#include <gemmi/model.hpp>

#include "structure/chain_sink.hpp"
#include "structure/structure_file.hpp"

namespace phipsi {

struct FastOutcome {
    // Empty: declined. Streamed: what remains once every chain was handed
    // on (the last model, without chains).
    std::optional<gemmi::Structure> structure;
    PdbFacts facts;        // of a PDB file
    std::string declined;  // why
};

// `names`: how a PDB file is read, as read_structure_file reads it.
FastOutcome fast_structure(const std::string& path, ReadAs names = ReadAs::meant);

// The same reading, each chain handed to `sink` once it is complete (see
// ChainSink) rather than kept. A file declined may be declined after some
// chains were given: what the sink made of them is then to be dropped.
FastOutcome fast_stream(const std::string& path, ReadAs names, ChainSink& sink);

}  // namespace phipsi
