#include "formats/validation_columns.hpp"

#include <cstdio>

#include "validation/peptide_bond.hpp"
#include "validation/rama_validation.hpp"

namespace phipsi {

std::array<std::string, 4> validation_columns(const BackboneRow& row) {
    std::array<std::string, 4> texts;
    if (const auto rama = validate_rama(row)) {
        char score[32];
        std::snprintf(score, sizeof score, "%.2f", rama->score_percent());
        texts[0] = rama_class_name(rama->rama_class);
        texts[1] = score;
        texts[2] = evaluation_name(rama->evaluation);
    }
    if (const auto bond = peptide_bond(row.omega)) texts[3] = peptide_bond_name(*bond);
    return texts;
}

}  // namespace phipsi
