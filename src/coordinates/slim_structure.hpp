// The part of a structure that anything after the reading looks at, built as
// a reader streams atoms in: a gemmi structure grouped into models, chains
// and residues exactly as gemmi's own reading groups them, so that the rows,
// phenix.ramalyze's choice of residues and Rama-Z run on it unchanged and
// give what they give on the whole structure. Each residue keeps
//   - its atoms named N, CA, C, O, CB or H in any letter case (the rows and
//     the phenix walk look at no others, the latter ignoring case), and
//   - one nameless atom for each alternate location, blank included, that
//     its other atoms use: which conformers a residue of a
//     microheterogeneity belongs to, and whether a residue holds more than
//     a CA (the CA secondary-structure finder asks).
// Given a sink, it holds one chain at a time: each chain is handed on once
// the next chain or model starts, or the reading is finished, and its atoms
// are dropped (the memory kept for the next chain).
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include <gemmi/model.hpp>

#include "coordinates/atom_sink.hpp"
#include "structure/chain_sink.hpp"
#include "structure/structure_file.hpp"

namespace phipsi {

class SlimStructure final : public AtomSink {
public:
    explicit SlimStructure(gemmi::CoorFormat format = gemmi::CoorFormat::Mmcif);
    // Chains go to `sink`; `facts`: what the reader has gathered of a PDB
    // file's text so far, passed on at each model's end. Both outlive it.
    SlimStructure(gemmi::CoorFormat format, ChainSink& sink, const PdbFacts& facts);

    // Whether an atom of this name is kept whole (its element is looked at):
    // N, CA, C, O, CB or H in any letter case. Asked of every atom read.
    static bool keeps(std::string_view name)
    {
        // Clearing bit 5 makes a lower-case letter upper case, and only
        // the two cases of a letter give that letter.
        const auto up = [](char c) { return static_cast<char>(c & ~0x20); };
        switch (name.size()) {
        case 1: return up(name[0]) == 'N' || up(name[0]) == 'C' || up(name[0]) == 'O' || up(name[0]) == 'H';
        case 2: return up(name[0]) == 'C' && (up(name[1]) == 'A' || up(name[1]) == 'B');
        default: return false;
        }
    }

    // Adds a model without chains, as a PDB file's MODEL record opens one.
    void add_model(std::string_view model) override;
    bool has_models() const override { return models_ > 0; }
    // Starts a new chain of the given model; a model's chains come together.
    void start_chain(std::string_view model, std::string_view chain) override;
    // Adds an atom to the current chain: to the residue it matches the way
    // gemmi matches residues (the current one, else an earlier one of the
    // chain with the same number, insertion code and name).
    void add(const StreamedAtom& atom) override;
    // The structure, read as from a file of the format given.
    gemmi::Structure take() { return std::move(st_); }
    // The reading is done and whole: the last chain and model go to the sink.
    void finish();

private:
    void hand_on_chain();

    gemmi::Structure st_;
    ChainSink* sink_ = nullptr;
    const PdbFacts* facts_ = nullptr;
    std::size_t models_ = 0;  // begun
    std::size_t chains_ = 0;  // of the current model
    gemmi::Chain spare_{""};  // a chain handed on, kept for its memory
    gemmi::Residue* residue_ = nullptr;
    // The current chain's residues by name, number and insertion code.
    std::unordered_map<std::string, std::size_t> residue_index_;
    bool indexed_ = false;
    int highest_ = 0;  // the highest number among them
    std::string key_;
    const std::string& key_of(std::string_view name, int seqnum, char icode, std::string_view segment);
};

}  // namespace phipsi
