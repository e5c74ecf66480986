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

// A slot of 32 for each of the 21 names, none shared (the table below does
// not compile otherwise).
constexpr std::uint32_t slot_of(std::uint32_t code) { return (code * 0xc05dfc79u) >> 27; }

constexpr std::uint32_t no_name = 0xffffffff;  // above any three-letter code

constexpr std::array<std::uint32_t, 32> standard_codes = [] {
    std::array<std::uint32_t, 32> slots{};
    slots.fill(no_name);
    for (const std::string_view name :
         {"GLY", "ALA", "VAL", "LEU", "ILE", "MET", "MSE", "PRO", "PHE", "TRP", "SER",
          "THR", "ASN", "GLN", "TYR", "CYS", "LYS", "ARG", "HIS", "ASP", "GLU"}) {
        const std::uint32_t code = code_of(name);
        if (slots[slot_of(code)] != no_name) throw "two names in one slot";
        slots[slot_of(code)] = code;
    }
    return slots;
}();

}  // namespace

// Asked of every residue of every walk, several times: the name is one
// number, compared with the one name that could be it, without a branch
// that guesses.
bool is_standard_amino_acid(std::string_view resname)
{
    if (resname.size() != 3) return false;
    const std::uint32_t code = code_of(resname);
    return standard_codes[slot_of(code)] == code;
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
