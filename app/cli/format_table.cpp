#include "cli/format_table.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "cli/file_run.hpp"
#include "formats/ramalyze_text.hpp"
#include "formats/terminal_plot.hpp"
#include "ensemble/ensemble.hpp"
#include "formats/table_columns.hpp"
#include "structure/structure_file.hpp"
#include "validation/ramalyze_selection.hpp"

namespace phipsi::cli {

namespace {

void write_plot(const FileRun& run, const FileContents& file, std::string& out)
{
    PlotOptions plot = run.plot;
    plot.title = file.path;
    if (file.index > 0) out += '\n';
    write_terminal_plot(file.rows, plot, out);
}

void write_table(const FileRun& run, const FileContents& file, std::string& out)
{
    const std::vector<Cell> cells = extra_table_cells(file.rows);
    const std::size_t width = cells.size() / std::max<std::size_t>(file.rows.size(), 1);
    for (std::size_t i = 0; i < file.rows.size(); ++i)
        run.table.row(out, file.path, file.rows[i], std::span<const Cell>(cells).subspan(i * width, width));
}

void write_ensemble(const FileRun&, const FileContents& file, std::string& out)
{
    write_ensemble_rows(out, file.path, ensemble_residues(file.rows));
}

// phenix.ramalyze's choice of residues is made from the structure itself,
// not from the rows.
void write_ramalyze_text(const FileRun& run, const FileContents& file, std::string& out)
{
    const bool pdb = file.structure.input_format == gemmi::CoorFormat::Pdb;
    write_ramalyze(ramalyze_selection(file.structure,
                                      pdb ? std::optional<bool>(file.pdb_model_records) : std::nullopt,
                                      run.options.selection),
                   out);
}

constexpr std::array<FormatEntry, 7> formats = {{
    // format, name, what it needs, writer, table, takes a figure
    {Format::plot, "plot", Needs::rows, write_plot, std::nullopt, true},
    {Format::ramalyze, "ramalyze", Needs::structure, write_ramalyze_text, std::nullopt, true},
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
