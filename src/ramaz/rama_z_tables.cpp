/*
 * Finds the reference table for a residue in two steps: z_type turns its name and Ramachandran
 * class into a type, and rama_z_table joins that type with the secondary structure class into one
 * index shared by the compiled-in counts, means and deviations.
 */
#include "ramaz/rama_z_tables.hpp"

#include <array>

#include "ramaz/rama_z_arrays.hpp"

namespace phipsi {

char ss_letter(SsClass ss)
{
    switch (ss) {
    case SsClass::Helix: return 'H';
    case SsClass::Sheet: return 'S';
    case SsClass::Loop: break;
    }
    return 'L';
}

std::optional<ZType> z_type(std::string_view resname, RamaClass rama_class)
{
    // The class is settled before the name, so a residue before a proline gets PrePro whatever it
    // is called.
    switch (rama_class) {
    case RamaClass::CisPro: return ZType::CisPro;
    case RamaClass::TransPro: return ZType::TransPro;
    case RamaClass::PrePro: return ZType::PrePro;
    default: break;
    }
    static constexpr std::array<std::string_view, 19> names{"ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU",
                                                            "GLY", "HIS", "ILE", "LEU", "LYS", "MET", "PHE",
                                                            "SER", "THR", "TRP", "TYR", "VAL"};
    // Compared character by character: this runs for every residue scored.
    if (resname.size() != 3) return std::nullopt;
    const auto is = [&](std::string_view name) {
        return name[0] == resname[0] && name[1] == resname[1] && name[2] == resname[2];
    };
    if (is("MSE")) return ZType::Met;
    // The position in names is cast straight to ZType, so both must keep the same order: ALA at 0
    // is Ala, VAL at 18 is Val.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (is(names[i])) return static_cast<ZType>(i);
    return std::nullopt;
}

ZTable rama_z_table(SsClass ss, ZType type)
{
    // Each class takes 22 consecutive tables, one per ZType: Sheet with Ala is 1 * 22 + 0 = 22,
    // Loop with PrePro is 2 * 22 + 21 = 65.
    const std::size_t index = static_cast<std::size_t>(ss) * 22 + static_cast<std::size_t>(type);
    return {std::span<const std::int32_t, rama_z_bins * rama_z_bins>(rama_z_arrays::counts[index]),
            rama_z_arrays::means[index], rama_z_arrays::deviations[index]};
}

}  // namespace phipsi
