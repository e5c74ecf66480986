#include "cli/format_table.hpp"

#include <array>
#include <optional>

#include "cli/file_run.hpp"
#include "formats/ramalyze_text.hpp"
#include "formats/terminal_plot.hpp"
#include "formats/validation_columns.hpp"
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
    for (const BackboneRow& row : file.rows) {
        const auto cells = validation_cells(row);
        run.table.row(out, file.path, row, cells);
    }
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

constexpr std::array<FormatEntry, 6> formats = {{
    // format, name, what it needs, writer, table, takes a figure
    {Format::plot, "plot", Needs::rows, write_plot, std::nullopt, true},
    {Format::ramalyze, "ramalyze", Needs::structure, write_ramalyze_text, std::nullopt, true},
    {Format::tsv, "tsv", Needs::rows, write_table, TableFormat::tsv, true},
    {Format::csv, "csv", Needs::rows, write_table, TableFormat::csv, true},
    {Format::jsonl, "jsonl", Needs::rows, write_table, TableFormat::jsonl, true},
    {Format::report, "report", Needs::pdb_text, nullptr, std::nullopt, true},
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
