#include "cli/format_table.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

#include "cli/figure_output.hpp"
#include "cli/file_run.hpp"
#include "ensemble/ensemble.hpp"
#include "formats/rama_z_columns.hpp"
#include "formats/rama_z_text.hpp"
#include "formats/ramalyze_text.hpp"
#include "formats/table_columns.hpp"
#include "formats/terminal_plot.hpp"
#include "ramalyze/ramalyze_selection.hpp"
#include "ramaz/rama_z_rows.hpp"
#include "structure/structure_file.hpp"

namespace phipsi::cli {

namespace {

void write_plot(const FileRun& run, const FileContents& file, TextBlocks& out)
{
    PlotOptions plot = run.plot;
    plot.title = file.path;
    plot.rama_z = plot_rama_z(file.structure, file.facts.model_records, file.rows);
    if (file.index > 0) out.text() += '\n';
    // A plot is a screenful, whatever the file's size.
    write_terminal_plot(file.rows, plot, out.text());
}

void write_table(const FileRun& run, const FileContents& file, TextBlocks& out)
{
    // Rama-Z is scored on the structure as the format read it, every model
    // on its own; its residues are not the rows'.
    std::unique_ptr<RamaZByModel> scored;
    if (!file.rama_z) scored = rama_z_scores(file.structure, file.facts.model_records);
    // The cells made a few hundred rows at a time, in one buffer.
    constexpr std::size_t chunk = 256;
    const std::size_t width = extra_table_columns().size();
    std::vector<Cell> cells;
    const std::span<const BackboneRow> rows(file.rows);
    for (std::size_t from = 0; from < rows.size(); from += chunk) {
        const std::span<const BackboneRow> part = rows.subspan(from, std::min(chunk, rows.size() - from));
        extra_table_cells(part, run.plot.modified, file.rama_z ? file.rama_z : scored.get(), cells);
        for (std::size_t i = 0; i < part.size(); ++i) {
            run.table.row(out.text(), file.path, part[i],
                          std::span<const Cell>(cells).subspan(i * width, width));
            out.line_end();
        }
    }
}

void write_ensemble(const FileRun&, const FileContents& file, TextBlocks& out)
{
    write_ensemble_rows(out, file.path, ensemble_residues(file.rows));
}

// phenix.ramalyze's choice of residues is made from the structure itself,
// not from the rows.
void write_ramalyze_text(const FileRun& run, const FileContents& file, TextBlocks& out)
{
    const bool pdb = file.structure.input_format == gemmi::CoorFormat::Pdb;
    // phenix.ramalyze takes one file; a block of several names its file.
    if (run.options.files.size() > 1) out.text() += "file: " + file.path + "\n";
    write_ramalyze(ramalyze_selection(file.structure,
                                      pdb ? std::optional<bool>(file.facts.model_records) : std::nullopt,
                                      run.options.selection),
                   out);
}

// Rama-Z of one model, the first unless one is chosen, as phenix.rama_z
// scores it: on the whole model, whatever chains or residues are chosen.
void write_rama_z_text(const FileRun& run, const FileContents& file, TextBlocks& out)
{
    const gemmi::Structure& st = file.structure;
    std::size_t model = 0;
    if (run.options.selection.model)
        for (std::size_t m = 0; m < st.models.size(); ++m)
            if (std::atoi(st.models[m].name.c_str()) == *run.options.selection.model) model = m;
    const bool pdb = st.input_format == gemmi::CoorFormat::Pdb;
    write_rama_z(model_rama_z(st, model, pdb ? std::optional<bool>(file.facts.model_records) : std::nullopt),
                 out.text());
}

constexpr std::array<FormatEntry, 8> formats = {{
    // format, name, what it needs, writer, table, takes a figure
    {Format::plot, "plot", Needs::rows, write_plot, std::nullopt, true},
    {Format::ramalyze, "ramalyze", Needs::structure, write_ramalyze_text, std::nullopt, true},
    {Format::rama_z, "rama-z", Needs::structure, write_rama_z_text, std::nullopt, true},
    {Format::tsv, "tsv", Needs::rows, write_table, TableFormat::tsv, true},
    {Format::csv, "csv", Needs::rows, write_table, TableFormat::csv, true},
    {Format::jsonl, "jsonl", Needs::rows, write_table, TableFormat::jsonl, true},
    {Format::report, "report", Needs::pdb_text, nullptr, std::nullopt, true},
    {Format::ensemble, "ensemble", Needs::rows, write_ensemble, std::nullopt, true},
}};

}  // namespace

std::span<const FormatEntry> format_table() { return formats; }

const FormatEntry& format_entry(Format format)
{
    for (const FormatEntry& entry : formats)
        if (entry.format == format) return entry;
    return formats[0];
}

}  // namespace phipsi::cli
