// The peptide bond before a residue, judged by its omega.
#pragma once
#include <optional>
#include <string_view>

namespace phipsi {

enum class PeptideBond { Trans, Cis, Twisted };

// trans when |omega| >= 150, cis when |omega| < 30, twisted in between;
// nothing when omega is undefined or not a number.
std::optional<PeptideBond> peptide_bond(std::optional<double> omega);

// "trans", "cis", "twisted".
std::string_view peptide_bond_name(PeptideBond b);

}  // namespace phipsi
