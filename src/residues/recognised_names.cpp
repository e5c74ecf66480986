/*
 * Maps a residue name to its plot symbol through two parallel arrays searched in order.
 */
#include "residues/recognised_names.hpp"

#include <cstring>

namespace phipsi {

namespace {
constexpr int count = 22;
constexpr char names[count][4] = {"ALA", "GLU", "GLN", "ASP", "ASN", "LEU", "GLY", "LYS",
                                  "SER", "VAL", "ARG", "THR", "PRO", "ILE", "MET", "PHE",
                                  "TYR", "CYS", "TRP", "HIS", "HYP", "AIB"};
// Position i belongs to names[i], so both must change together: GLN at index 2 gives Q.
constexpr char symbols[count + 1] = "AEQDNLGKSVRTPIMFYCWHOB";
}  // namespace

std::optional<char> recognised_symbol(const char name[3])
{
    for (int i = 0; i < count; ++i)
        if (std::memcmp(name, names[i], 3) == 0) return symbols[i];
    return std::nullopt;
}

}  // namespace phipsi
