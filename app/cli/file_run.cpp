#include "cli/file_run.hpp"

#include <exception>
#include <new>
#include <vector>

#include "cli/figure_output.hpp"
#include "coordinates/read_rows.hpp"
#include "formats/rama_z_columns.hpp"
#include "formats/validation_columns.hpp"
#include "structure/read_backbone.hpp"
#include "structure/read_error.hpp"
#include "structure/structure_file.hpp"
#include "structure/text_source.hpp"
#include "validation/evaluated_residue.hpp"

namespace phipsi::cli {

namespace {

// The validation columns, then Rama-Z's.
std::vector<std::string> columns()
{
    std::vector<std::string> names(validation_column_names.begin(), validation_column_names.end());
    names.insert(names.end(), rama_z_column_names.begin(), rama_z_column_names.end());
    return names;
}

}  // namespace

FileRun file_run(const Options& o, bool color)
{
    const FormatEntry& format = format_entry(o.format);
    FileRun run{o, format, TableWriter(format.table.value_or(TableFormat::tsv), columns()), PlotOptions{}};
    run.plot.rama_class = o.plot_class;
    run.plot.columns = o.columns;
    run.plot.color = color;
    run.plot.modified = o.evaluate_modified ? ModifiedResidues::by_parent : ModifiedResidues::skip;
    return run;
}

namespace {

bool has_selection(const Selection& s) { return s.model || !s.chains.empty() || s.first || s.last; }

// Every format of rows carries Rama-Z, which is scored on gemmi's whole
// structure, so that structure is read whatever the reader: by default its
// rows come from it too, one reading. `--reader fast` takes the rows from the
// streaming reader instead, so that its rows can be told apart from gemmi's;
// standard input cannot be read by both.
BackboneFile rows_by_reader(const FileRun& run, const std::string& path, const gemmi::Structure& structure,
                            const PdbFacts& facts)
{
    const Options& o = run.options;
    if (o.reader != Reader::fast || run.format.needs != Needs::rows) return backbone_of(structure, o.selection, facts);
    if (path == "-") return BackboneFile{{}, "the fast reader declines it: standard input cannot be read twice", {}};
    return read_rows(path, o.selection, Reader::fast);
}

ItemResult read_and_write(const FileRun& run, std::size_t index)
{
    const Options& o = run.options;
    const std::string& path = o.files[index];
    ItemResult out;
    const bool figure = !figure_path(o, path).empty();
    // The rows: for the format, for the figure, or to tell whether the
    // selection took anything.
    const bool need_rows = run.format.needs == Needs::rows || figure || has_selection(o.selection);
    PdbFacts facts;
    PdbFacts rows_facts;
    gemmi::Structure structure;
    gemmi::Structure meant;
    const gemmi::Structure* rows_from = &structure;
    if (run.format.needs == Needs::structure) {
        // phenix.ramalyze reads atom names and TER records its own way, the
        // rows as the file's writer meant them: two readings of one text,
        // since standard input cannot be read twice.
        std::string text = TextSource(path).read_rest();
        if (need_rows) {
            meant = read_structure_text(text, path, &rows_facts, ReadAs::meant);
            rows_from = &meant;
        }
        structure = read_structure_text(std::move(text), path, &facts, ReadAs::phenix);
    } else {
        structure = read_structure_file(path, &facts, ReadAs::meant);
        rows_facts = facts;
    }
    BackboneFile file;
    if (need_rows) {
        file = rows_by_reader(run, path, *rows_from, rows_facts);
        out.note = std::move(file.note);
        out.missed = has_selection(o.selection) && file.rows.empty();
        if (!file.error.empty()) {
            out.error = std::move(file.error);
            return out;
        }
        if (run.format.needs == Needs::rows)
            if (const std::string why = unevaluated_note(file.rows, run.plot.modified); !why.empty())
                out.note += (out.note.empty() ? "" : "; ") + why;
    }
    run.format.write(run, FileContents{path, index, structure, facts, file.rows}, out.text);
    if (figure)
        out.error = write_figure(o, path, file.rows, plot_rama_z(*rama_z_scores(*rows_from, rows_facts.model_records), file.rows));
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
