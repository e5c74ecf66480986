#include "cli/command_line.hpp"

#include <csignal>
#include <cstdlib>
#include <new>
#include <cstdio>
#include <iostream>
#include <malloc.h>
#include <sched.h>
#include <span>
#include <thread>
#include <unistd.h>

#include "cli/figure_output.hpp"
#include "cli/file_list.hpp"
#include "cli/interrupt.hpp"
#include "cli/options.hpp"
#include "cli/ordered_pool.hpp"
#include "cli/output_guard.hpp"
#include "cli/output_sink.hpp"
#include "cli/progress.hpp"
#include "cli/report_run.hpp"
#include "formats/color_mode.hpp"
#include "formats/ramalyze_text.hpp"
#include "formats/table_writer.hpp"
#include "formats/terminal_plot.hpp"
#include "formats/validation_columns.hpp"
#include "structure/read_backbone.hpp"
#include "structure/structure_file.hpp"
#include "validation/ramalyze_selection.hpp"
#include "validation/top8000.hpp"

namespace phipsi::cli {

namespace {

unsigned available_cpus()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

TableFormat table_format(const std::string& name)
{
    if (name == "csv") return TableFormat::csv;
    if (name == "jsonl") return TableFormat::jsonl;
    return TableFormat::tsv;
}

bool is_table(const std::string& format) { return format == "tsv" || format == "csv" || format == "jsonl"; }

// How each file becomes text, fixed for the whole run.
struct Render {
    const Options& options;
    TableWriter table;
    PlotOptions plot;
};

void render_table(const Render& r, const std::string& path, std::span<const BackboneRow> rows, ItemResult& out)
{
    for (const BackboneRow& row : rows) {
        const auto cells = validation_cells(row);
        r.table.row(out.text, path, row, cells);
    }
}

void render_plot(const Render& r, const std::string& path, std::span<const BackboneRow> rows, bool first,
                 ItemResult& out)
{
    PlotOptions plot = r.plot;
    plot.title = path;
    if (!first) out.text += '\n';
    write_terminal_plot(rows, plot, out.text);
}

// Read the way phenix.ramalyze reads, from the structure itself: its choice
// of residues is not the rows'.
void render_ramalyze(const Render& r, const std::string& path, ItemResult& out)
{
    bool model_records = false;
    const gemmi::Structure st = read_structure_file(path, &model_records);
    const bool pdb = st.input_format == gemmi::CoorFormat::Pdb;
    write_ramalyze(ramalyze_selection(st, pdb ? std::optional<bool>(model_records) : std::nullopt,
                                      r.options.selection),
                   out.text);
}

ItemResult process(const Render& r, std::size_t index)
{
    const std::string& path = r.options.files[index];
    ItemResult out;
    try {
        const std::string& format = r.options.format;
        if (format == "ramalyze") {
            render_ramalyze(r, path, out);
            if (figure_path(r.options, path).empty()) return out;
        }
        // The rows of the other formats, and of the figure beside any format.
        BackboneFile file = read_backbone(path, r.options.selection, r.options.reader);
        out.error = std::move(file.error);
        out.note = std::move(file.note);
        if (!out.error.empty()) return out;
        if (format == "plot") render_plot(r, path, file.rows, index == 0, out);
        else if (format != "ramalyze") render_table(r, path, file.rows, out);
        out.error = write_figure(r.options, path, file.rows);
    } catch (const std::bad_alloc&) {
        out = ItemResult{};
        out.error = "out of memory";
    } catch (const std::exception& e) {
        out = ItemResult{};
        out.error = e.what();
        if (out.error.empty()) out.error = "unreadable";
    }
    return out;
}

}  // namespace

int run_command_line(int argc, const char* const* argv)
{
    Parsed parsed = parse_options(argc, argv, std::cout, std::cerr);
    if (!parsed.options) return parsed.status;
    Options& o = *parsed.options;

    // Each file's text, its CIF document's tables and its rows are large
    // blocks, grown and freed file after file. Above glibc's mapping
    // threshold each becomes a mapping of its own, and each of its pages a
    // page fault when first touched: on 400 entries, 66,000 faults, a fifth
    // of the time, and a lock the workers wait on. Kept in the heap, the
    // memory is reused from one file to the next. (For one file the mappings
    // are better: they grow in place, and the peak stays lower.)
    if (o.files.size() > 1 || !o.files_from.empty()) {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
    }

    advise_sparse_grid_reads();

    // From here on an interrupt removes the outputs not yet whole.
    watch_interrupts();

    if (std::string problem = closed_input_problem(o); !problem.empty()) {
        std::cerr << "phipsiplot: " << problem << '\n';
        return 2;
    }
    if (!o.files_from.empty())
        if (std::string problem = append_list(o.files_from, o.files); !problem.empty()) {
            std::cerr << "phipsiplot: " << problem << '\n';
            return 2;
        }

    // A reader that went away (| head) ends the run quietly: write() reports
    // EPIPE instead of the signal killing us mid-line.
    std::signal(SIGPIPE, SIG_IGN);
    if (std::string problem = output_problem(o); !problem.empty()) {
        std::cerr << "phipsiplot: " << problem << '\n';
        return 2;
    }
    if (o.format == "report") {
        const int status = run_report(o, std::cerr);
        if (figure_path(o, o.files[0]).empty() || status != 0) return status;
        const BackboneFile file = read_backbone(o.files[0], o.selection, o.reader);
        const std::string problem =
            file.error.empty() ? write_figure(o, o.files[0], file.rows) : o.files[0] + ": " + file.error;
        if (problem.empty()) return 0;
        std::cerr << "phipsiplot: " << problem << '\n';
        return 2;
    }
    OutputSink sink(o.output);
    if (!sink.error().empty()) {
        std::cerr << "phipsiplot: " << sink.error() << '\n';
        return 2;
    }

    Render render{o, TableWriter(table_format(o.format),
                                 std::vector<std::string>(validation_column_names.begin(), validation_column_names.end())),
                  PlotOptions{}};
    render.plot.rama_class = rama_class_named(o.rama_class);  // "all": every class
    render.plot.columns = o.columns;
    render.plot.color = use_color(*color_mode_named(o.color), o.output.empty() && ::isatty(STDOUT_FILENO),
                                  std::getenv("NO_COLOR"));
    int status = 0;
    bool output_gone = false;
    auto emit = [&](std::string_view bytes) {
        switch (sink.write(bytes)) {
        case OutputSink::Status::ok: return true;
        case OutputSink::Status::closed: output_gone = true; return false;
        case OutputSink::Status::failed:
            std::cerr << "phipsiplot: " << sink.error() << '\n';
            status = 2;
            output_gone = true;
            return false;
        }
        return false;
    };

    if (!o.no_header && is_table(o.format)) {
        std::string header;
        render.table.header(header);
        if (!header.empty() && !emit(header)) return status;
    }

    Progress progress(o.files.size(), !o.quiet && o.files.size() > 1 && ::isatty(STDERR_FILENO));
    const unsigned jobs = o.jobs ? o.jobs : available_cpus();
    run_in_order(
        o.files.size(), jobs,
        [&](std::size_t i) { return process(render, i); },
        [&](std::size_t i, ItemResult& r) {
            if (!r.error.empty() || !r.note.empty()) {
                progress.clear();
                if (!r.error.empty()) {
                    std::cerr << "phipsiplot: " << o.files[i] << ": " << r.error << '\n';
                    status = 2;
                } else {
                    std::cerr << "phipsiplot: note: " << o.files[i] << ": " << r.note << '\n';
                }
            }
            if (!r.text.empty() && !emit(r.text)) return false;
            progress.done(i + 1);
            return true;
        });
    progress.clear();
    if (!output_gone && sink.finish() == OutputSink::Status::failed) {
        std::cerr << "phipsiplot: " << sink.error() << '\n';
        status = 2;
    }
    return status;
}

}  // namespace phipsi::cli
