// The command line's fast path from a coordinate file to the structure every
// format reads: the file is streamed and only what the formats look at is
// kept (see slim_structure.hpp). It reads what it can read with certainty and
// otherwise declines, giving the reason, so that the caller can read the file
// the ordinary way (gemmi): the output never depends on which reader ran.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include <gemmi/model.hpp>

#include "structure/chain_sink.hpp"
#include "structure/structure_file.hpp"

namespace phipsi {

// The size of text from which fast_stream hands chains on from a thread of
// their own: below it, the thread would cost more than it saves.
constexpr std::size_t chains_ahead_from = std::size_t{4} << 20;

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
// From a text of `ahead_from` bytes, the atoms are built into chains and the
// sink called on a thread of their own, behind the reading (AtomsAhead);
// what the sink throws comes back here.
FastOutcome fast_stream(const std::string& path, ReadAs names, ChainSink& sink,
                        std::size_t ahead_from = chains_ahead_from);

}  // namespace phipsi
