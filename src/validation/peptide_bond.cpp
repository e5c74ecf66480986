/*
 * Judges a peptide bond by the size of its omega, so that -175 and 175 are both trans, and names
 * the result.
 */
#include "validation/peptide_bond.hpp"

#include <cmath>

namespace phipsi {

std::optional<PeptideBond> peptide_bond(std::optional<double> omega)
{
    // NaN has to leave here: it would fail both comparisons below and come out as Twisted.
    if (!omega || std::isnan(*omega)) return std::nullopt;
    const double size = std::fabs(*omega);
    if (size >= 150.0) return PeptideBond::Trans;
    if (size < 30.0) return PeptideBond::Cis;
    return PeptideBond::Twisted;
}

std::string_view peptide_bond_name(PeptideBond b)
{
    switch (b) {
    case PeptideBond::Trans: return "trans";
    case PeptideBond::Cis: return "cis";
    case PeptideBond::Twisted: return "twisted";
    }
    return "twisted";
}

}  // namespace phipsi
