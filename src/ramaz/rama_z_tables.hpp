// The Rama-Z reference counts (Top8000, Richardson Laboratory, CC BY 4.0;
// Sobolev et al. 2020), compiled in: one 90 x 90 table of 4-degree bins per
// secondary structure class and residue type.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "validation/rama_class.hpp"

namespace phipsi {

// The credit the Rama-Z counts' licence (CC BY 4.0) asks for, and the paper
// of the method, in the words the program prints with --version.
inline constexpr std::string_view rama_z_attribution =
    "Rama-Z uses the Top8000 Rama-Z reference counts of the Richardson Laboratory,\n"
    "Duke University (CC BY 4.0), compiled into this program. Please cite:\n"
    "Sobolev OV et al. (2020) A global Ramachandran score identifies protein structures\n"
    "with unlikely stereochemistry. Structure 28:1249-1258. doi:10.1016/j.str.2020.08.005\n";

// Secondary structure as Rama-Z divides residues: helix, sheet (strands, also
// a lone one) and everything else. One byte: a large model keeps one per
// residue, in the finder's result and in what the table rows look up.
enum class SsClass : unsigned char { Helix, Sheet, Loop };

char ss_letter(SsClass ss);  // 'H', 'S', 'L'

// The 19 amino acids other than proline in alphabetical order of their codes,
// then the three kinds of proline position.
enum class ZType {
    Ala,
    Arg,
    Asn,
    Asp,
    Cys,
    Gln,
    Glu,
    Gly,
    His,
    Ile,
    Leu,
    Lys,
    Met,
    Phe,
    Ser,
    Thr,
    Trp,
    Tyr,
    Val,
    TransPro,
    CisPro,
    PrePro
};

// The table a residue is scored against: PRO by its cis or trans peptide, the
// residue before a proline by that (glycine excepted, as its Ramachandran
// class says), MSE as MET, other standard names as themselves. None for a
// name the tables do not cover.
std::optional<ZType> z_type(std::string_view resname, RamaClass rama_class);

inline constexpr int rama_z_bins = 90;

// Bin (i, j) is counts[i * rama_z_bins + j], centred at phi = -178 + 4i,
// psi = -178 + 4j degrees.
struct ZTable {
    std::span<const std::int32_t, rama_z_bins * rama_z_bins> counts;
    double mean;       // sum(c * c) / sum(c)
    double deviation;  // sqrt(sum(c * (c - mean)^2) / (sum(c) - 1))
};

ZTable rama_z_table(SsClass ss, ZType type);

}  // namespace phipsi
