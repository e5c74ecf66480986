// What a reader that streams a file hands on, a chain at a time, so that it
// never holds more than one chain's atoms: each chain once it is complete
// (the next chain or model starts, or the file ends), and each model's end.
// The chains, models and their order are those of gemmi's reading.
#pragma once
#include <cstddef>

#include <gemmi/model.hpp>

#include "structure/structure_file.hpp"

namespace phipsi {

class ChainSink {
public:
    // `piece`: the structure as read, cut down to the chain's model (its
    // name) holding this one chain; the input format is the file's.
    // `chain_index` counts the model's chains from 0.
    virtual void chain(const gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index) = 0;
    // chain(), the chain's residues the sink's to take: a sink that keeps
    // the chain takes them rather than copying them. The piece may be left
    // with the chain emptied.
    virtual void take_chain(gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index)
    {
        chain(piece, model_index, chain_index);
    }
    // Every chain of the model was given. `piece` holds the model without
    // chains; `last`: no model follows it; `so_far`: what a PDB file's text
    // has shown up to here (a MODEL record may still come after the model).
    virtual void model_end(const gemmi::Structure& piece, std::size_t model_index, bool last,
                           const PdbFacts& so_far) = 0;

protected:
    ChainSink() = default;
    ChainSink(const ChainSink&) = default;
    ChainSink& operator=(const ChainSink&) = default;
    ~ChainSink() = default;
};

}  // namespace phipsi
