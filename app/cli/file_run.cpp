#include "cli/file_run.hpp"

#include <exception>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "cli/figure_output.hpp"
#include "cli/second_thread.hpp"
#include "coordinates/read_rows.hpp"
#include "coordinates/stdin_copy.hpp"
#include "formats/table_columns.hpp"
#include "formats/table_stream.hpp"
#include "structure/read_backbone.hpp"
#include "structure/read_error.hpp"
#include "structure/structure_file.hpp"
#include "structure/text_source.hpp"
#include "validation/evaluated_residue.hpp"

namespace phipsi::cli {

FileRun file_run(const Options& o, bool color, HoldBudget* budget, std::size_t held_per_file)
{
    const FormatEntry& format = format_entry(o.format);
    FileRun run{o,
                format,
                TableWriter(format.table.value_or(TableFormat::tsv), extra_table_columns()),
                PlotOptions{},
                budget,
                held_per_file,
                nullptr};
    run.plot.rama_class = o.plot_class;
    run.plot.columns = o.columns;
    run.plot.color = color;
    run.plot.modified = o.evaluate_modified ? ModifiedResidues::by_parent : ModifiedResidues::skip;
    return run;
}

namespace {

// Fewer rows have their lines made on one thread: handing half of them
// over would cost about what it saves.
constexpr std::size_t split_rows_from = 1024;

bool has_selection(const Selection& s) { return s.model || !s.chains.empty() || s.first || s.last; }

void add_note(ItemResult& out, const std::string& note)
{
    if (!note.empty()) out.note += (out.note.empty() ? "" : "; ") + note;
}

// What a file's rows give its result: the notes, whether the selection
// missed; false when the file is an error.
bool take_rows(const FileRun& run, BackboneFile& file, ItemResult& out)
{
    out.note = std::move(file.note);
    out.missed = has_selection(run.options.selection) && file.rows.empty();
    if (!file.error.empty()) {
        out.error = std::move(file.error);
        return false;
    }
    if (run.format.needs == Needs::rows) add_note(out, unevaluated_note(file.rows, run.plot.modified));
    return true;
}

ItemResult read_and_write(const FileRun& run, std::size_t index)
{
    const Options& o = run.options;
    const std::string& path = o.files[index];
    ItemResult out;
    // The file's text, held until its turn (or going out in it).
    auto fresh_text = [&] {
        return run.budget ? HeldText(*run.budget, run.held_per_file, run.turn, index) : HeldText();
    };
    out.text = fresh_text();
    const bool figure = !figure_path(o, path).empty();
    Reader reader = o.reader;
    // The file the readers read: standard input through a copy, so that the
    // fast reader can try it and gemmi still read it whole after.
    const std::optional<StandardInputCopy> input_copy =
        path == "-" && reader != Reader::gemmi ? StandardInputCopy::make() : std::nullopt;
    const std::string& source = input_copy ? input_copy->path() : path;
    // A table takes only the rows and their Rama-Z: the fast reader hands
    // the file over a chain at a time, and no structure of the whole file
    // is held. (A figure takes the structure.)
    if (run.format.table && !figure) {
        // Each chain's lines as soon as its model is scored, its rows gone
        // once written.
        UnevaluatedNote unevaluated;
        const gemmi::Structure none;
        const PdbFacts no_facts;  // the scores come with the rows
        std::optional<TextBlocks> text(std::in_place, out.text);
        // With a CPU to spare, a large model's scores and many rows' lines
        // are made in two halves at once: a file of one large model has
        // them all to make once it has been read, and the reading's thread
        // would only wait.
        std::optional<SecondThread> second;
        bool no_second = !run.chains_ahead;
        const auto has_second = [&] {
            if (!second && !no_second) {
                try {
                    second.emplace();
                } catch (const std::system_error&) {
                    no_second = true;
                }
            }
            return second.has_value();
        };
        const TwoAtOnce two = [&](const std::function<void()>& here, const std::function<void()>& there) {
            if (has_second()) {
                second->both(here, there);
            } else {
                here();
                there();
            }
        };
        // The second half's text, its room kept from one call to the next.
        std::string later;
        TableStream stream(
            o.selection,
            [&](const std::vector<BackboneRow>& rows, const RamaZByModel& scores, std::size_t) {
                unevaluated.add(rows);
                const auto write = [&](std::span<const BackboneRow> part, TextBlocks& to) {
                    run.format.write(run, FileContents{path, index, none, no_facts, part, &scores}, to);
                };
                if (rows.size() < split_rows_from || !has_second()) {
                    write(rows, *text);
                    return;
                }
                const std::span<const BackboneRow> all(rows);
                const std::size_t half = rows.size() / 2;
                later.clear();
                TextBlocks later_text(later);
                second->both([&] { write(all.first(half), *text); },
                             [&] { write(all.subspan(half), later_text); });
                text->text() += later;
                text->line_end();
            },
            two);
        if (const std::optional<PdbFacts> facts =
                fast_stream(source, reader, stream, ReadAs::meant,
                            run.chains_ahead ? chains_ahead_from : std::numeric_limits<std::size_t>::max())) {
            const StreamedTable table = stream.finish(*facts);
            if (!table.reread) {
                text->flush();
                out.note = table.note;
                out.missed = has_selection(o.selection) && table.rows == 0;
                add_note(out, unevaluated.text(run.plot.modified));
                return out;
            }
        }
        // What was written of a reading declined part way (or of a file
        // whose models' numbers repeat) goes with it, taken back if it went
        // out in its turn.
        text.reset();
        out.text = fresh_text();
        // Declined: gemmi reads it, the fast reader having had its try.
        reader = Reader::gemmi;
    }
    // The rows: for the format, for the figure, or to tell whether the
    // selection took anything.
    const bool need_rows = run.format.needs == Needs::rows || figure || has_selection(o.selection);
    PdbFacts facts;
    PdbFacts rows_facts;
    gemmi::Structure structure;
    gemmi::Structure meant;
    const gemmi::Structure* rows_from = &structure;
    const bool phenix = run.format.needs == Needs::structure;
    if (std::optional<FastReading> fast =
            fast_read(source, reader, phenix ? ReadAs::phenix : ReadAs::meant)) {
        structure = std::move(fast->structure);
        facts = fast->facts;
        rows_facts = facts;
        // mmCIF has one reading; a PDB file's rows are read as its writer
        // meant it, which phenix.ramalyze's reading is not. The file can
        // be read again (standard input through its copy): it is.
        if (phenix && need_rows && structure.input_format == gemmi::CoorFormat::Pdb) {
            if (std::optional<FastReading> rows = fast_read(source, reader, ReadAs::meant)) {
                meant = std::move(rows->structure);
                rows_facts = rows->facts;
            } else {
                meant = read_structure_file(source, &rows_facts, ReadAs::meant);
            }
            rows_from = &meant;
        }
    } else if (phenix) {
        // phenix.ramalyze reads atom names and TER records its own way, the
        // rows as the file's writer meant them: two readings of one text,
        // read once (standard input may have had no copy).
        std::string text = TextSource(source).read_rest();
        if (need_rows) {
            meant = read_structure_text(text, path, &rows_facts, ReadAs::meant);
            rows_from = &meant;
        }
        structure = read_structure_text(std::move(text), path, &facts, ReadAs::phenix);
    } else {
        structure = read_structure_file(source, &facts, ReadAs::meant);
        rows_facts = facts;
    }
    BackboneFile file;
    if (need_rows) {
        file = backbone_of(*rows_from, o.selection, rows_facts);
        if (!take_rows(run, file, out)) return out;
    }
    {
        TextBlocks text(out.text);
        run.format.write(run, FileContents{path, index, structure, facts, file.rows}, text);
        text.flush();
    }
    if (figure && combines(o))
        out.points = combined_points(o, path, file.rows);
    else if (figure)
        out.error =
            write_figure(o, path, file.rows, plot_rama_z(*rows_from, rows_facts.model_records, file.rows),
                         o.format == Format::ensemble);
    return out;
}

}  // namespace

ItemResult process_file(const FileRun& run, std::size_t index)
{
    try {
        return read_and_write(run, index);
    } catch (const ReadError& e) {
        return ItemResult{{}, e.what(), {}, false, {}};
    } catch (const HoldError& e) {
        // The text kept so far is dropped with the rest of the file's
        // result (and taken back if it went out): a file is written whole
        // or not at all.
        return ItemResult{{}, e.what(), {}, false, {}};
    } catch (const std::bad_alloc&) {
        return ItemResult{{}, "out of memory", {}, false, {}};
    } catch (const std::exception& e) {
        // Not ours: a library below that threw. Still one line, never a crash.
        return ItemResult{{}, *e.what() ? e.what() : "unreadable", {}, false, {}};
    }
}

}  // namespace phipsi::cli
