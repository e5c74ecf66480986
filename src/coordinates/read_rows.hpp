// A file read by the reader the user chose.
#pragma once
#include <optional>
#include <string>

#include <gemmi/model.hpp>

#include "coordinates/fast_structure.hpp"
#include "structure/chain_sink.hpp"
#include "structure/read_backbone.hpp"
#include "structure/selection.hpp"

namespace phipsi {

// Which reader reads the file. gemmi reads everything and is the reference;
// the fast reader streams the file and declines what it cannot read with
// certainty. `automatic` tries the fast reader and gives what it declines to
// gemmi; `fast` reports the file as unreadable instead, so that a test can
// tell the fast reader read it.
enum class Reader { automatic, gemmi, fast };

// A file as the fast reader read it: the structure and, for a PDB file,
// what its text showed (as read_structure_file gives them).
struct FastReading {
    gemmi::Structure structure;
    PdbFacts facts;
};

// The file as the fast reader reads it, when `reader` lets it: nothing when
// the reader is gemmi, or when the fast reader declines the file under
// `automatic` (the caller then reads it with gemmi). Under `fast` a file it
// declines is a ReadError. Standard input ("-") is left to gemmi, which
// could not read it again after the fast reader declined. `names` is how a
// PDB file is read.
std::optional<FastReading> fast_read(const std::string& path, Reader reader, ReadAs names = ReadAs::meant);

// fast_read with each chain handed to `sink` as soon as it is complete
// rather than kept (see ChainSink): the PDB facts when the file was read so,
// nothing when the reader is gemmi or the fast reader declines the file
// under `automatic` (what the sink was given is then to be dropped). Throws
// as fast_read does.
// `ahead_from`: see fast_structure.hpp.
std::optional<PdbFacts> fast_stream(const std::string& path, Reader reader, ChainSink& sink,
                                    ReadAs names = ReadAs::meant, std::size_t ahead_from = chains_ahead_from);

// The rows of the file. Never throws for a bad file: the reason comes back.
BackboneFile read_rows(const std::string& path, const Selection& selection,
                       Reader reader = Reader::automatic);

}  // namespace phipsi
