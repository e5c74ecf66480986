/*
 * Builds the reduced structure from a reader's calls. A chain must be started before atoms are
 * added, since add writes to the last chain of the last model. Without a sink the models gather in
 * st_ until take; with one, st_ holds a single model whose one chain is handed on and emptied
 * before the next, and finish must be called to pass on the last. residue_ points into the current
 * chain, so it is reset whenever that chain changes.
 */
#include "coordinates/slim_structure.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "coordinates/short_text.hpp"

namespace phipsi {

// Builds the key in one reused buffer: the reference returned holds its text only until the next
// call. The zero byte ends the name and the number has a fixed width, so the fields cannot run
// together. Setting 0x20 gives insertion codes 'A' and 'a' one key, matching same_icode in add.
const std::string& SlimStructure::key_of(std::string_view name, int seqnum, char icode,
                                         std::string_view segment)
{
    key_.assign(name);
    key_ += '\0';
    key_.append(reinterpret_cast<const char*>(&seqnum), sizeof seqnum);
    key_ += static_cast<char>(icode | 0x20);
    key_.append(segment);
    return key_;
}

SlimStructure::SlimStructure(gemmi::CoorFormat format) { st_.input_format = format; }

SlimStructure::SlimStructure(gemmi::CoorFormat format, ChainSink& sink, const PdbFacts& facts)
    : SlimStructure(format)
{
    sink_ = &sink;
    facts_ = &facts;
}

void SlimStructure::hand_on_chain()
{
    std::vector<gemmi::Chain>& chains = st_.models.back().chains;
    if (chains.empty()) return;
    // Both counts include the current model and chain, so the second chain of the first model goes
    // out as 0, 1.
    sink_->take_chain(st_, models_ - 1, chains_ - 1);
    spare_ = std::move(chains.back());
    chains.pop_back();
    spare_.residues.clear();
    residue_ = nullptr;
}

void SlimStructure::add_model(std::string_view model)
{
    if (sink_ && models_ > 0) {
        hand_on_chain();
        sink_->model_end(st_, models_ - 1, false, *facts_);
        // Renamed only after model_end, so that the sink still sees the ended model under its own
        // name.
        st_.models.back().name.assign(model);
    } else {
        st_.models.emplace_back(std::string(model));
    }
    ++models_;
    chains_ = 0;
}

void SlimStructure::finish()
{
    if (!sink_ || models_ == 0) return;
    hand_on_chain();
    sink_->model_end(st_, models_ - 1, true, *facts_);
}

void SlimStructure::start_chain(std::string_view model, std::string_view chain)
{
    // Only the last model is compared: the names 1, 2, 1 in turn make three models.
    if (models_ == 0 || st_.models.back().name != model) add_model(model);
    std::vector<gemmi::Chain>& chains = st_.models.back().chains;
    if (sink_) {
        // The chain before is complete. Its residues' room is kept for this one.
        hand_on_chain();
        chains.push_back(std::move(spare_));
        chains.back().name.assign(chain);
    } else {
        // Chains of one file tend to be alike (copies, models): room for as
        // many residues as the chain before spares moving residues as the
        // chain grows.
        const std::size_t room = chains.empty() ? std::size_t{0} : chains.back().residues.size();
        chains.emplace_back(std::string(chain)).residues.reserve(std::min(room, std::size_t{1} << 16));
    }
    ++chains_;
    residue_ = nullptr;
    residue_index_.clear();
    indexed_ = false;
    highest_ = std::numeric_limits<int>::min();
}

void SlimStructure::add(const StreamedAtom& atom)
{
    gemmi::Chain& chain = st_.models.back().chains.back();
    const auto same_icode = [](char a, char b) { return (a | 0x20) == (b | 0x20); };
    if (!residue_ || residue_->seqid.num.value != atom.seqnum ||
        !same_icode(residue_->seqid.icode, atom.icode) || !same_text(residue_->name, atom.residue_name) ||
        !same_text(residue_->segment, atom.segment)) {
        // While numbers only grow, no earlier residue can match: the index
        // is made only when a chain first goes back.
        const bool ascending = !indexed_ && (chain.residues.empty() || atom.seqnum > highest_);
        // Where a new residue would go. With residues numbered 5 and 6, an atom numbered 5 is not
        // above highest_, so the index is made; a full match turns `at` from 2 into 0, and
        // anything else leaves 2 and appends a residue.
        std::size_t at = chain.residues.size();
        if (!ascending) {
            if (!indexed_) {
                for (std::size_t i = 0; i < chain.residues.size(); ++i) {
                    const gemmi::Residue& r = chain.residues[i];
                    residue_index_.try_emplace(key_of(r.name, r.seqid.num.value, r.seqid.icode, r.segment),
                                               i);
                }
                // From now on `ascending` is false for this chain, so each later residue is
                // entered in the index as it is appended.
                indexed_ = true;
            }
            at = residue_index_
                     .try_emplace(key_of(atom.residue_name, atom.seqnum, atom.icode, atom.segment), at)
                     .first->second;
        }
        if (at == chain.residues.size()) {
            gemmi::ResidueId rid;
            rid.seqid.num = atom.seqnum;
            rid.seqid.icode = atom.icode;
            rid.name.assign(atom.residue_name);
            rid.segment.assign(atom.segment);
            chain.residues.emplace_back(rid).atoms.reserve(6);
            highest_ = std::max(highest_, atom.seqnum);
        }
        // Taken after the emplace_back above, which may move the residues and leave an older
        // pointer dangling.
        residue_ = &chain.residues[at];
    }
    if (keeps(atom.name)) {
        gemmi::Atom& a = residue_->atoms.emplace_back();
        a.name.assign(atom.name);
        a.altloc = atom.altloc;
        a.element =
            atom.element.empty() ? gemmi::Element(atom.el) : gemmi::Element(std::string(atom.element));
        a.pos = gemmi::Position(atom.x, atom.y, atom.z);
        return;
    }
    // The nameless marker: a residue with CG and CD, both of blank altloc, gets one, and a CG of
    // altloc B adds a second.
    for (const gemmi::Atom& a : residue_->atoms)
        if (a.name.empty() && a.altloc == atom.altloc) return;
    residue_->atoms.emplace_back().altloc = atom.altloc;
}

}  // namespace phipsi
