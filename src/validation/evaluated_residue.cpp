#include "validation/evaluated_residue.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace phipsi {

bool is_standard_amino_acid(std::string_view resname)
{
    static constexpr std::array<std::string_view, 21> names{"GLY", "ALA", "VAL", "LEU", "ILE", "MET", "MSE",
                                                            "PRO", "PHE", "TRP", "SER", "THR", "ASN", "GLN",
                                                            "TYR", "CYS", "LYS", "ARG", "HIS", "ASP", "GLU"};
    return std::find(names.begin(), names.end(), resname) != names.end();
}

bool is_evaluated(const BackboneRow& row, ModifiedResidues modified)
{
    if (modified == ModifiedResidues::by_parent) return true;
    const auto standard_or_none = [](const std::string& name) {
        return name.empty() || is_standard_amino_acid(name);
    };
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

void UnevaluatedNote::add(std::span<const BackboneRow> rows)
{
    for (const BackboneRow& row : rows) {
        if (!row.phi || !row.psi) continue;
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
    for (std::size_t i = 0; i < names_.size() && i < 5; ++i) note += (i ? ", " : "") + names_[i];
    if (names_.size() > 5) note += ", ...";
    note += ") nor its neighbours; --evaluate-modified evaluates them by their parent residue";
    return note;
}

std::string_view class_resname(const BackboneRow& row, ModifiedResidues modified)
{
    if (modified == ModifiedResidues::skip || is_standard_amino_acid(row.resname)) return row.resname;
    switch (row.code) {
    case 'G': return "GLY";
    case 'P': return "PRO";
    case 'I': return "ILE";
    case 'V': return "VAL";
    default: return row.resname;
    }
}

}  // namespace phipsi
