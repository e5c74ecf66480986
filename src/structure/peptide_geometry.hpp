// The two measurements every backbone row is made of, on plain positions, so
// that readers of other sources (a trajectory's frames) get the same angles
// as the structure files do.
#pragma once
#include <cmath>
#include <optional>

#include <gemmi/calculate.hpp>

namespace phipsi {

// gemmi's peptide-bond test (have_peptide_bond): C(i-1)-N(i) shorter than
// 1.5 times the ideal 1.341 A.
inline constexpr double max_peptide_sq = (1.341 * 1.5) * (1.341 * 1.5);

inline bool peptide_bonded(const gemmi::Position& c, const gemmi::Position& n)
{
    return c.dist_sq(n) < max_peptide_sq;
}

// Degrees in (-180, 180]; nothing when the four points give no angle.
inline std::optional<double> dihedral_degrees(const gemmi::Position& a, const gemmi::Position& b,
                                              const gemmi::Position& c, const gemmi::Position& d)
{
    const double r = gemmi::calculate_dihedral(a, b, c, d);
    if (std::isnan(r)) return std::nullopt;
    const double deg = gemmi::deg(r);
    return deg <= -180.0 ? deg + 360.0 : deg;
}

}  // namespace phipsi
