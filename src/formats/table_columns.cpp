/*
 * Names the table columns, makes the cells that follow the fixed ones, and reads a file into the
 * rows and scores those cells come from. Names and cells are built separately, validation first
 * and Rama-Z second in both, and this shared order is what matches a cell to its column.
 * read_table_file turns exceptions into an error text, so callers test file.error instead of
 * catching.
 */
#include "formats/table_columns.hpp"

#include <algorithm>
#include <array>

#include <exception>
#include <new>

#include "formats/rama_z_columns.hpp"
#include "formats/validation_columns.hpp"
#include "structure/structure_file.hpp"
#include "validation/rama_validation.hpp"

namespace phipsi {

namespace {

constexpr std::array<std::string_view, 10> fixed_columns{"file",   "model",   "chain", "resseq", "icode",
                                                         "altloc", "resname", "phi",   "psi",    "omega"};

}  // namespace

std::span<const std::string_view> fixed_table_columns() { return fixed_columns; }

std::vector<std::string> extra_table_columns()
{
    std::vector<std::string> names(validation_column_names.begin(), validation_column_names.end());
    names.insert(names.end(), rama_z_column_names.begin(), rama_z_column_names.end());
    return names;
}

std::vector<Cell> extra_table_cells(std::span<const BackboneRow> rows, ModifiedResidues modified,
                                    const RamaZByModel* rama_z)
{
    std::vector<Cell> cells;
    extra_table_cells(rows, modified, rama_z, cells);
    return cells;
}

void extra_table_cells(std::span<const BackboneRow> rows, ModifiedResidues modified,
                       const RamaZByModel* rama_z, std::vector<Cell>& cells)
{
    cells.clear();
    // Room for the full result is reserved at once; a reused vector keeps its capacity through
    // clear.
    cells.reserve(rows.size() * (validation_column_names.size() + rama_z_column_names.size()));
    // Each row's grid memory is asked for a few rows before its lookup.
    constexpr std::size_t ahead = 8;
    // Primes the first rows; the main loop then asks for row i + 8 while working on row i. With 10
    // rows, 0 to 7 are asked for here, 8 at i = 0 and 9 at i = 1, so each is requested once.
    for (std::size_t i = 0; i < std::min(ahead, rows.size()); ++i)
        prefetch_rama(rows[i], TablePrecision::Published, modified);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BackboneRow& row = rows[i];
        if (i + ahead < rows.size()) prefetch_rama(rows[i + ahead], TablePrecision::Published, modified);
        const auto v = validation_cells(row, modified);
        cells.insert(cells.end(), v.begin(), v.end());
        // Without scores a default row stands in and yields two empty cells, so the number of
        // cells per row stays the same.
        const auto z = rama_z_cells(rama_z ? rama_z->of(row) : RowRamaZ{});
        cells.insert(cells.end(), z.begin(), z.end());
    }
}

TableFile read_table_file(const std::string& path, const Selection& selection)
{
    TableFile out;
    try {
        PdbFacts facts;
        const gemmi::Structure structure = read_structure_file(path, &facts);
        out.file = backbone_of(structure, selection, facts);
        // Assigned last, so rama_z is still null whichever step throws.
        if (out.file.error.empty()) out.rama_z = rama_z_scores(structure, facts.model_records);
    } catch (const std::bad_alloc&) {
        // Drops a partly built result, so that an error does not come with rows.
        out.file = {};
        out.file.error = "out of memory";
    } catch (const std::exception& e) {
        out.file = {};
        // An exception with an empty message still needs a text, because an empty error counts as
        // success.
        out.file.error = *e.what() ? e.what() : "unreadable";
    }
    return out;
}

}  // namespace phipsi
