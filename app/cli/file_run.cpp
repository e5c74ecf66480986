#include "cli/file_run.hpp"

#include <exception>
#include <new>
#include <vector>

#include "cli/figure_output.hpp"
#include "formats/validation_columns.hpp"
#include "structure/read_backbone.hpp"
#include "structure/read_error.hpp"
#include "structure/structure_file.hpp"

namespace phipsi::cli {

FileRun file_run(const Options& o, bool color)
{
    const FormatEntry& format = format_entry(o.format);
    FileRun run{
        o, format,
        TableWriter(format.table.value_or(TableFormat::tsv),
                    std::vector<std::string>(validation_column_names.begin(), validation_column_names.end())),
        PlotOptions{}};
    run.plot.rama_class = o.plot_class;
    run.plot.columns = o.columns;
    run.plot.color = color;
    return run;
}

namespace {

bool has_selection(const Selection& s) { return s.model || !s.chains.empty() || s.first || s.last; }

ItemResult read_and_write(const FileRun& run, std::size_t index)
{
    const Options& o = run.options;
    const std::string& path = o.files[index];
    ItemResult out;
    const bool figure = !figure_path(o, path).empty();
    // Formats of rows alone go through the chosen reader, which may stream
    // the file without building its structure.
    if (run.format.needs == Needs::rows) {
        BackboneFile file = read_rows(path, o.selection, o.reader);
        out.note = std::move(file.note);
        out.missed = has_selection(o.selection) && file.rows.empty();
        if (!file.error.empty()) {
            out.error = std::move(file.error);
            return out;
        }
        const gemmi::Structure none;
        run.format.write(run, FileContents{path, index, none, false, file.rows}, out.text);
        if (figure) out.error = write_figure(o, path, file.rows);
        return out;
    }
    bool model_records = false;
    const gemmi::Structure structure = read_structure_file(path, &model_records);
    // The rows: for the format, for the figure, or to tell whether the
    // selection took anything.
    BackboneFile file;
    if (run.format.needs == Needs::rows || figure || has_selection(o.selection)) {
        file = backbone_of(structure, o.selection);
        out.note = std::move(file.note);
        out.missed = has_selection(o.selection) && file.rows.empty();
        if (!file.error.empty()) {
            out.error = std::move(file.error);
            return out;
        }
    }
    run.format.write(run, FileContents{path, index, structure, model_records, file.rows}, out.text);
    if (figure) out.error = write_figure(o, path, file.rows);
    return out;
}

}  // namespace

ItemResult process_file(const FileRun& run, std::size_t index)
{
    try {
        return read_and_write(run, index);
    } catch (const ReadError& e) {
        return ItemResult{{}, e.what(), {}};
    } catch (const std::bad_alloc&) {
        return ItemResult{{}, "out of memory", {}};
    } catch (const std::exception& e) {
        // Not ours: a library below that threw. Still one line, never a crash.
        return ItemResult{{}, *e.what() ? e.what() : "unreadable", {}};
    }
}

}  // namespace phipsi::cli
