// The part of a structure the backbone rows are made from, gathered one chain
// at a time as a reader streams atoms in, and turned into rows as soon as the
// chain is complete. Rows are made by the same code as for a structure read
// whole (backbone_rows), so their rules live in one place; this class only
// reproduces how gemmi groups atoms into models, chains and residues, and
// keeps of each residue what the rows can look at: the main-chain atoms and
// which alternate locations its other atoms use.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <gemmi/model.hpp>

#include "structure/backbone_row.hpp"
#include "structure/selection.hpp"

namespace phipsi {

struct StreamedAtom {
    std::string_view residue_name;
    int seqnum = 0;
    char icode = ' ';
    std::string_view name;
    char altloc = '\0';
    std::string_view element;  // as the file spells it
    double x = 0, y = 0, z = 0;
};

class ChainAtoms {
public:
    ChainAtoms(const Selection& selection, std::vector<BackboneRow>& rows);

    // Starts a new chain of the given model; the previous one becomes rows.
    void start_chain(std::string_view model, std::string_view chain);
    // Adds an atom to the current chain: to the residue it matches the way
    // gemmi matches residues (the current one, else an earlier one of the
    // chain with the same number, insertion code and name).
    void add(const StreamedAtom& atom);
    // Makes rows of the last chain.
    void finish();
    // Whether any residue seen had N, CA and C.
    bool any_backbone() const { return any_backbone_; }

private:
    const Selection& selection_;
    std::vector<BackboneRow>& rows_;
    gemmi::Structure st_;
    gemmi::Residue* residue_ = nullptr;
    std::unordered_map<std::string, std::size_t> residue_index_;
    std::string key_;
    std::size_t last_chain_size_ = 0;
    bool any_backbone_ = false;
};

}  // namespace phipsi
