#include "validation/evaluated_residue.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace phipsi {

namespace {

// A three-letter name as one number, its first letter in the low byte.
constexpr std::uint32_t code_of(std::string_view name)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 16;
}

}  // namespace

// Asked of every residue of every walk, several times: the name is compared
// as one number, in a switch the compiler makes a search of.
bool is_standard_amino_acid(std::string_view resname)
{
    if (resname.size() != 3) return false;
    switch (code_of(resname)) {
    case code_of("GLY"):
    case code_of("ALA"):
    case code_of("VAL"):
    case code_of("LEU"):
    case code_of("ILE"):
    case code_of("MET"):
    case code_of("MSE"):
    case code_of("PRO"):
    case code_of("PHE"):
    case code_of("TRP"):
    case code_of("SER"):
    case code_of("THR"):
    case code_of("ASN"):
    case code_of("GLN"):
    case code_of("TYR"):
    case code_of("CYS"):
    case code_of("LYS"):
    case code_of("ARG"):
    case code_of("HIS"):
    case code_of("ASP"):
    case code_of("GLU"): return true;
    default: return false;
    }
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
