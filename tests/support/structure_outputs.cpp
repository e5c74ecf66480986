/*
 * Joins what is printed from one structure into a single string: the row table, the ramalyze text,
 * then a Rama-Z text for each model. The order is fixed, so two results can be compared as plain
 * strings.
 */
#include "support/structure_outputs.hpp"

#include <memory>
#include <optional>
#include <span>

#include "formats/rama_z_text.hpp"
#include "formats/ramalyze_text.hpp"
#include "formats/table_columns.hpp"
#include "formats/table_writer.hpp"
#include "ramalyze/ramalyze_selection.hpp"
#include "ramaz/rama_z_rows.hpp"

namespace phipsi::test {

std::string table_text(const std::vector<BackboneRow>& rows, const RamaZByModel* rama_z)
{
    std::string out;
    const std::vector<Cell> cells = extra_table_cells(rows, ModifiedResidues::skip, rama_z);
    const TableWriter table(TableFormat::tsv, extra_table_columns());
    const std::size_t width = extra_table_columns().size();
    // cells is one flat list, row after row: with a width of 3, row 2 takes cells 6 to 8.
    for (std::size_t i = 0; i < rows.size(); ++i)
        table.row(out, "f", rows[i], std::span<const Cell>(cells).subspan(i * width, width));
    return out;
}

std::string structure_outputs(const gemmi::Structure& st, const std::vector<BackboneRow>& rows,
                              const Selection& selection, const PdbFacts& facts)
{
    const std::optional<bool> model_records =
        st.input_format == gemmi::CoorFormat::Pdb ? std::optional<bool>(facts.model_records) : std::nullopt;
    // The temporary that owns the scores lives to the end of this statement, so the pointer is
    // good throughout table_text.
    std::string out = table_text(rows, rama_z_scores(st, facts.model_records).get());
    write_ramalyze(ramalyze_selection(st, model_records, selection), out);
    for (std::size_t m = 0; m < st.models.size(); ++m) write_rama_z(model_rama_z(st, m, model_records), out);
    return out;
}

}  // namespace phipsi::test
