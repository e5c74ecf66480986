// Which residues the Ramachandran validation evaluates and counts. By
// default what MolProbity and phenix.ramalyze count, so that a summary
// quotes the same numbers as the validation report: the 20 standard amino
// acids and MSE. The Top8000 distributions were made from them; a modified
// residue (HYP, AIB, SEP, ...) judged with them is judged as if it were
// free, and ring-constrained ones come out as false outliers.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "structure/backbone_row.hpp"

namespace phipsi {

enum class ModifiedResidues {
    skip,       // not evaluated: their rows keep their angles, their cells stay empty
    by_parent,  // evaluated with their parent residue's class (HYP as PRO, DAL as ALA, ...)
};

// One of the 20 standard amino acids, or MSE.
bool is_standard_amino_acid(std::string_view resname);

// Whether the row is evaluated. With `skip`, phenix's rules: the residue and
// the residues across its two peptide bonds are standard (phenix leaves
// other residues out of the chain, so their neighbours have no phi or psi),
// and the residue after has all of N, CA and C.
bool is_evaluated(const BackboneRow& row, ModifiedResidues modified);

// One line for the user when rows with phi and psi are left unevaluated
// because of their residue names (with `skip`): how many, which names, and
// the option that evaluates them; empty otherwise.
std::string unevaluated_note(std::span<const BackboneRow> rows, ModifiedResidues modified);

// The same note from rows given in parts (a file read a chain at a time).
class UnevaluatedNote {
public:
    void add(std::span<const BackboneRow> rows);
    std::string text(ModifiedResidues modified) const;

private:
    int count_ = 0;
    std::vector<std::string> names_;  // in the order met
};

// The residue name the row is classified by: its own, or with `by_parent`
// its parent's for the four names the classes look at (GLY, PRO, ILE, VAL).
std::string_view class_resname(const BackboneRow& row, ModifiedResidues modified);

}  // namespace phipsi
