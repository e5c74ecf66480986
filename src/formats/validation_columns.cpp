/*
 * Judges a row by its backbone angles and, separately, by omega, leaving a cell empty where there
 * is no verdict.
 */
#include "formats/validation_columns.hpp"

#include "validation/peptide_bond.hpp"
#include "validation/rama_validation.hpp"

namespace phipsi {

std::array<Cell, 4> validation_cells(const BackboneRow& row, ModifiedResidues modified)
{
    std::array<Cell, 4> cells;
    if (const auto rama = validate_rama(row, TablePrecision::Published, modified)) {
        cells[0] = Cell::of(rama_class_name(rama->rama_class));
        cells[1] = Cell::of(rama->score_percent(), 2);
        cells[2] = Cell::of(evaluation_name(rama->evaluation));
    }
    // Not tied to the test above: a row without a class can still name its peptide.
    if (const auto bond = peptide_bond(row.omega)) cells[3] = Cell::of(peptide_bond_name(*bond));
    return cells;
}

}  // namespace phipsi
