/*
 * Gathers one streamed chain at a time into a small gemmi structure and turns it into backbone
 * rows appended to rows_. start_chain() first finishes the chain before it, and add() needs a
 * chain already started. finish() must be called once more after the last chain, or its rows are
 * never made.
 */
#include "coordinates/chain_atoms.hpp"

#include <charconv>

#include "structure/backbone_rows.hpp"

namespace phipsi {

namespace {

// The atoms the rows are made of, and CB and H, whose alternates give rows
// of their own; any other atom only tells which residue of a
// microheterogeneity has a conformer, kept as one nameless atom per
// alternate location.
bool main_chain(std::string_view name)
{
    return name == "N" || name == "CA" || name == "C" || name == "O" || name == "CB" || name == "H";
}

}  // namespace

ChainAtoms::ChainAtoms(const Selection& selection, std::vector<BackboneRow>& rows)
    : selection_(selection), rows_(rows)
{
    // The one model is kept throughout; start_chain() renames it and finish() empties it.
    st_.models.emplace_back("1");
}

void ChainAtoms::start_chain(std::string_view model, std::string_view chain)
{
    finish();
    gemmi::Model& m = st_.models.front();
    m.name.assign(model);
    m.chains.emplace_back(std::string(chain)).residues.reserve(last_chain_size_);
}

void ChainAtoms::finish()
{
    gemmi::Model& m = st_.models.front();
    if (!m.chains.empty()) {
        std::vector<BackboneRow> rows = backbone_rows(st_, selection_);
        if (!any_backbone_) any_backbone_ = has_backbone(st_);
        last_chain_size_ = m.chains.back().residues.size();
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        m.chains.clear();
    }
    // Both refer to residues of the chain just cleared, by pointer and by index.
    residue_ = nullptr;
    residue_index_.clear();
}

void ChainAtoms::add(const StreamedAtom& atom)
{
    gemmi::Chain& chain = st_.models.front().chains.back();
    // Setting bit 0x20 ignores case and makes '\0' equal to a blank.
    const auto same_icode = [](char a, char b) { return (a | 0x20) == (b | 0x20); };
    if (!residue_ || residue_->seqid.num.value != atom.seqnum ||
        !same_icode(residue_->seqid.icode, atom.icode) || residue_->name != atom.residue_name) {
        // The key finds a residue again when its atoms come back after another residue's, as with
        // interleaved alternates.
        key_.assign(atom.residue_name);
        key_ += '\0';
        key_.append(reinterpret_cast<const char*>(&atom.seqnum), sizeof atom.seqnum);
        key_ += static_cast<char>(atom.icode | 0x20);
        auto [it, added] = residue_index_.try_emplace(key_, chain.residues.size());
        if (added) {
            gemmi::ResidueId rid;
            rid.seqid.num = atom.seqnum;
            rid.seqid.icode = atom.icode;
            rid.name.assign(atom.residue_name);
            chain.residues.emplace_back(rid).atoms.reserve(4);
        }
        residue_ = &chain.residues[it->second];
    }
    if (main_chain(atom.name)) {
        gemmi::Atom& a = residue_->atoms.emplace_back();
        a.name.assign(atom.name);
        a.altloc = atom.altloc;
        a.element = gemmi::Element(std::string(atom.element));
        a.pos = gemmi::Position(atom.x, atom.y, atom.z);
        return;
    }
    // Without an alternate location such an atom adds nothing, though its residue has been
    // created.
    if (atom.altloc == '\0') return;
    for (const gemmi::Atom& a : residue_->atoms)
        if (a.name.empty() && a.altloc == atom.altloc) return;
    residue_->atoms.emplace_back().altloc = atom.altloc;
}

}  // namespace phipsi
