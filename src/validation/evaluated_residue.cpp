/*
 * Decides which backbone rows are evaluated, words the note about those left out, and maps
 * modified residues to a parent name. All three rest on one compile-time table of 21 names, the
 * twenty standard amino acids and MSE. With by_parent every row is evaluated and the note is
 * empty.
 */
#include "validation/evaluated_residue.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "validation/three_letter.hpp"

namespace phipsi {

namespace {

using StandardNames = ThreeLetterTable<bool, 5>;
constexpr StandardNames standard_names(
    0xc05dfc79u,
    std::array<StandardNames::Entry, 21>{
        {{"GLY", true}, {"ALA", true}, {"VAL", true}, {"LEU", true}, {"ILE", true}, {"MET", true},
         {"MSE", true}, {"PRO", true}, {"PHE", true}, {"TRP", true}, {"SER", true}, {"THR", true},
         {"ASN", true}, {"GLN", true}, {"TYR", true}, {"CYS", true}, {"LYS", true}, {"ARG", true},
         {"HIS", true}, {"ASP", true}, {"GLU", true}}});

}  // namespace

// Asked of every residue of every walk, several times: the name is looked
// up in one slot, without a branch that guesses.
bool is_standard_amino_acid(std::string_view resname) { return standard_names.find(resname, false); }

bool is_evaluated(const BackboneRow& row, ModifiedResidues modified)
{
    if (modified == ModifiedResidues::by_parent) return true;
    const auto standard_or_none = [](const std::string& name) {
        return name.empty() || is_standard_amino_acid(name);
    };
    // A missing neighbour passes, but a following residue that has a name must also be whole.
    return is_standard_amino_acid(row.resname) && standard_or_none(row.resname_before) &&
           standard_or_none(row.resname_after) && (row.resname_after.empty() || row.after_whole);
}

std::string unevaluated_note(std::span<const BackboneRow> rows, ModifiedResidues modified)
{
    if (modified == ModifiedResidues::by_parent) return "";
    UnevaluatedNote note;
    note.add(rows);
    return note.text(modified);
}

// Adds to the running count and name list, so several batches of rows can share one note. A row
// refused only because its following residue is not whole is not counted.
void UnevaluatedNote::add(std::span<const BackboneRow> rows)
{
    for (const BackboneRow& row : rows) {
        if (!row.phi || !row.psi) continue;
        // Counts a row once however many of its names are non-standard: SEP between two MLY adds
        // one to count_ but two entries to names_.
        bool by_name = false;
        for (const std::string* name : {&row.resname, &row.resname_before, &row.resname_after})
            if (!name->empty() && !is_standard_amino_acid(*name)) {
                by_name = true;
                if (std::find(names_.begin(), names_.end(), *name) == names_.end()) names_.push_back(*name);
            }
        count_ += by_name;
    }
}

std::string UnevaluatedNote::text(ModifiedResidues modified) const
{
    if (modified == ModifiedResidues::by_parent || count_ == 0) return "";
    std::string note =
        std::to_string(count_) + (count_ == 1 ? " residue" : " residues") +
        " not evaluated: MolProbity evaluates neither a residue that is not a standard amino acid (";
    // Names appear in the order first met; with seven, five are listed and then the ellipsis.
    for (std::size_t i = 0; i < names_.size() && i < 5; ++i) note += (i ? ", " : "") + names_[i];
    if (names_.size() > 5) note += ", ...";
    note += ") nor its neighbours; --evaluate-modified evaluates them by their parent residue";
    return note;
}

std::string_view class_resname(const BackboneRow& row, ModifiedResidues modified)
{
    if (modified == ModifiedResidues::skip || is_standard_amino_acid(row.resname)) return row.resname;
    // Only these four codes change the name; a modified residue with another code, such as 'S',
    // keeps its own.
    switch (row.code) {
    case 'G': return "GLY";
    case 'P': return "PRO";
    case 'I': return "ILE";
    case 'V': return "VAL";
    default: return row.resname;
    }
}

}  // namespace phipsi
