// Every column of the command line's tables, in one place: the fixed ones
// the writer spells from the row itself, and the cells that follow them.
// The tables and the Python module both take their columns from here, so a
// column added here appears in both.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cell.hpp"
#include "ramaz/rama_z_rows.hpp"
#include "structure/backbone_row.hpp"
#include "structure/read_backbone.hpp"
#include "validation/evaluated_residue.hpp"

namespace phipsi {

// file model chain resseq icode altloc resname phi psi omega.
std::span<const std::string_view> fixed_table_columns();

// The columns after the angles, in order.
std::vector<std::string> extra_table_columns();

// The cells of those columns for one file's rows, row after row:
// extra_table_columns().size() cells per row. Texts are constants that
// outlive the rows.
// `rama_z`: the file's Rama-Z scores; without them (a trajectory's frames)
// the Rama-Z cells are empty.
std::vector<Cell> extra_table_cells(std::span<const BackboneRow> rows,
                                    ModifiedResidues modified = ModifiedResidues::skip,
                                    const RamaZByModel* rama_z = nullptr);
// The same into `cells`, which is cleared first: a writer that makes them a
// few hundred rows at a time keeps one small buffer rather than asking for
// room for every row of a large file.
void extra_table_cells(std::span<const BackboneRow> rows, ModifiedResidues modified,
                       const RamaZByModel* rama_z, std::vector<Cell>& cells);

// One file read for a table: its rows and, from the same reading, its
// Rama-Z scores. Never throws: a file that cannot be read comes back as its
// reason in `file.error`.
struct TableFile {
    BackboneFile file;
    std::unique_ptr<RamaZByModel> rama_z;  // none when the file could not be read
};
TableFile read_table_file(const std::string& path, const Selection& selection);

}  // namespace phipsi
