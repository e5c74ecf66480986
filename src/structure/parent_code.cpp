#include "structure/parent_code.hpp"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

#include <gemmi/resinfo.hpp>

namespace phipsi {

namespace {

// Protonation and disulfide states named by molecular-dynamics force fields
// (AMBER, CHARMM); gemmi's table does not know them.
constexpr std::array<std::pair<std::string_view, char>, 13> force_field_names = {{
    {"HIE", 'H'},
    {"HID", 'H'},
    {"HIP", 'H'},
    {"HSD", 'H'},
    {"HSE", 'H'},
    {"HSP", 'H'},
    {"CYX", 'C'},
    {"CYM", 'C'},
    {"ASH", 'D'},
    {"GLH", 'E'},
    {"LYN", 'K'},
    {"ARN", 'R'},
    {"TYM", 'Y'},
}};

}  // namespace

char parent_code(const std::string& resname)
{
    const gemmi::ResidueInfo info = gemmi::find_tabulated_residue(resname);
    // gemmi writes a modified residue's parent in lower case (MSE: m).
    if (info.is_amino_acid() && std::isalpha(static_cast<unsigned char>(info.one_letter_code)))
        return static_cast<char>(std::toupper(static_cast<unsigned char>(info.one_letter_code)));
    for (const auto& [name, code] : force_field_names)
        if (resname == name) return code;
    return 'X';
}

}  // namespace phipsi
