#include "validation/evaluated_residue.hpp"

#include <algorithm>
#include <array>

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
