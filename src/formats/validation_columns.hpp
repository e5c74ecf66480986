// The four validation columns every table format appends after the angles:
// class, score, evaluation, peptide.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "structure/backbone_row.hpp"

namespace phipsi {

inline constexpr std::array<std::string_view, 4> validation_column_names{"class", "score", "evaluation",
                                                                         "peptide"};

// The texts of the four columns for one row: class name ("General",
// "trans-Pro", ...), score in percent with two decimals, "Favored" /
// "Allowed" / "OUTLIER", and "trans" / "cis" / "twisted". A text is empty
// where it is undefined: the first three when phi or psi is, the peptide
// when omega is. In JSON the score is a number and an empty text is null.
std::array<std::string, 4> validation_columns(const BackboneRow& row);

}  // namespace phipsi
