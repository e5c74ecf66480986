#include "formats/table_columns.hpp"

#include <array>

#include "formats/validation_columns.hpp"

namespace phipsi {

namespace {

constexpr std::array<std::string_view, 10> fixed_columns{"file",   "model",   "chain", "resseq", "icode",
                                                         "altloc", "resname", "phi",   "psi",    "omega"};

}  // namespace

std::span<const std::string_view> fixed_table_columns() { return fixed_columns; }

std::vector<std::string> extra_table_columns()
{
    return {validation_column_names.begin(), validation_column_names.end()};
}

std::vector<Cell> extra_table_cells(std::span<const BackboneRow> rows)
{
    std::vector<Cell> cells;
    cells.reserve(rows.size() * validation_column_names.size());
    for (const BackboneRow& row : rows) {
        const auto v = validation_cells(row);
        cells.insert(cells.end(), v.begin(), v.end());
    }
    return cells;
}

}  // namespace phipsi
