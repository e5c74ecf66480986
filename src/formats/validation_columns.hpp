// The four validation columns every table format appends after the angles:
// class, score, evaluation, peptide.
#pragma once
#include <array>
#include <string_view>

#include "formats/cell.hpp"
#include "structure/backbone_row.hpp"
#include "validation/evaluated_residue.hpp"

namespace phipsi {

inline constexpr std::array<std::string_view, 4> validation_column_names{"class", "score", "evaluation",
                                                                         "peptide"};

// The four cells of one row: class name ("General", "trans-Pro", ...), score
// in percent with two decimals (a number), "Favored" / "Allowed" /
// "OUTLIER", and "trans" / "cis" / "twisted". A cell is empty (null in JSON)
// where it is undefined: the first three when phi or psi is, the peptide
// when omega is. The texts are constants: the cells outlive any row.
// `modified`: whether residues other than the standard ones are evaluated.
std::array<Cell, 4> validation_cells(const BackboneRow& row,
                                     ModifiedResidues modified = ModifiedResidues::skip);

}  // namespace phipsi
