// Every column of the command line's tables, in one place: the fixed ones
// the writer spells from the row itself, and the cells that follow them.
// The tables and the Python module both take their columns from here, so a
// column added here appears in both.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cell.hpp"
#include "structure/backbone_row.hpp"

namespace phipsi {

// file model chain resseq icode altloc resname phi psi omega.
std::span<const std::string_view> fixed_table_columns();

// The columns after the angles, in order.
std::vector<std::string> extra_table_columns();

// The cells of those columns for one file's rows, row after row:
// extra_table_columns().size() cells per row. Texts are constants that
// outlive the rows.
std::vector<Cell> extra_table_cells(std::span<const BackboneRow> rows);

}  // namespace phipsi
