#include "cli/command_line.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <malloc.h>
#include <optional>
#include <sched.h>
#include <string_view>
#include <thread>
#include <unistd.h>

#include "cli/figure_output.hpp"
#include "cli/file_list.hpp"
#include "cli/file_run.hpp"
#include "cli/held_text.hpp"
#include "cli/interrupt.hpp"
#include "cli/options.hpp"
#include "cli/ordered_pool.hpp"
#include "cli/output_guard.hpp"
#include "cli/output_sink.hpp"
#include "cli/progress.hpp"
#include "cli/report_run.hpp"
#include "ensemble/ensemble.hpp"
#include "formats/color_mode.hpp"
#include "text/program_line.hpp"
#include "validation/top8000.hpp"

namespace phipsi::cli {

namespace {

int fail(std::string_view problem)
{
    std::cerr << program_line(problem);
    return 2;
}

unsigned available_cpus()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

// Settings of the whole process, made here and never in the library.
void set_up_process(const Options& o)
{
    // Each file's text, its CIF document's tables and its rows are large
    // blocks, grown and freed file after file. Above glibc's mapping
    // threshold each becomes a mapping of its own, and each of its pages a
    // page fault when first touched, and a lock the workers wait on. Kept in
    // the heap, the memory is reused from one file to the next. (For one
    // file the mappings are better: they grow in place, and the peak stays
    // lower.)
    if (o.files.size() > 1 || !o.files_from.empty()) {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
    }
    advise_sparse_grid_reads();
    // A reader that went away (| head) ends the run quietly: write() reports
    // EPIPE instead of the signal killing us mid-line.
    std::signal(SIGPIPE, SIG_IGN);
    // From here on an interrupt removes the outputs not yet whole. Before
    // the workers start: they inherit the blocked signals.
    watch_interrupts();
}

bool has_selection(const Selection& s) { return s.model || !s.chains.empty() || s.first || s.last; }

// A file's text beyond the first of these goes to a temporary file until
// its turn; a few waiting ordinary entries stay in memory.
constexpr std::size_t held_memory_per_file = std::size_t{8} << 20;
constexpr std::size_t held_memory_per_run = std::size_t{32} << 20;

// Every format but report: each file read on a worker, its text written
// here in argument order.
int run_files(const Options& o)
{
    OutputSink sink(o.output);
    if (!sink.error().empty()) return fail(sink.error());
    const char* term = std::getenv("TERM");
    // Files' texts waiting for their turn keep this much memory between
    // them, whatever -j and the files' sizes; the rest waits on disk.
    HoldBudget budget(held_memory_per_run);
    FileRun run = file_run(
        o, use_color(o.color, o.output.empty() && ::isatty(STDOUT_FILENO), std::getenv("NO_COLOR"), term),
        &budget, held_memory_per_file);
    // The file whose turn it is writes straight to an output that can take
    // back what a file failing part way wrote; to any other, each file's
    // text goes whole once the file has succeeded.
    OutputTurn turn(sink);
    if (sink.can_take_back()) run.turn = &turn;
    const unsigned jobs = o.jobs ? o.jobs : available_cpus();
    run.chains_ahead = o.files.size() < jobs;
    int status = 0;
    bool output_gone = false;
    auto emit = [&](std::string_view bytes) {
        switch (sink.write(bytes)) {
        case OutputSink::Status::ok: return true;
        case OutputSink::Status::closed: break;
        case OutputSink::Status::failed: status = fail(sink.error()); break;
        }
        output_gone = true;
        return false;
    };

    if ((run.format.table || o.format == Format::ensemble) && !o.no_header) {
        std::string header;
        if (o.format == Format::ensemble)
            write_ensemble_header(header);
        else
            run.table.header(header);
        if (!header.empty() && !emit(header)) return status;
    }

    bool matched = false;
    // --combine: every input's residues in argument order, whatever -j, so
    // that the one figure is the same from run to run.
    std::optional<CombinedFigure> combined;
    if (combines(o)) combined.emplace(o);
    Progress progress(o.files.size(), !o.quiet && o.files.size() > 1 && ::isatty(STDERR_FILENO));
    run_in_order(
        o.files.size(), jobs, [&](std::size_t i) { return process_file(run, i); },
        [&](std::size_t i, ItemResult& r) {
            if (!r.error.empty() || !r.note.empty()) progress.clear();
            if (!r.error.empty())
                status = fail(o.files[i] + ": " + r.error);
            else if (!r.note.empty())
                std::cerr << program_line("note: " + o.files[i] + ": " + r.note);
            matched = matched || (r.error.empty() && !r.missed);
            if (r.error.empty() && combined) combined->add(r.points);
            std::string problem;
            if (r.text.went_out()) {
                r.text.keep();
                if (r.text.out_status() != OutputSink::Status::ok) {
                    if (r.text.out_status() == OutputSink::Status::failed) status = fail(sink.error());
                    output_gone = true;
                    return false;
                }
            } else if (!r.text.send(emit, problem)) {
                // Part of the file may be out: the run stops, and an -o file
                // is not put in place.
                if (!problem.empty()) status = fail(o.files[i] + ": " + problem);
                output_gone = true;
                return false;
            }
            progress.done(i + 1);
            return true;
        },
        [&](std::size_t i) {
            if (run.turn) run.turn->begin(i);
        });
    progress.clear();
    if (!output_gone && sink.finish() == OutputSink::Status::failed) status = fail(sink.error());
    // A run cut short draws no figure: it would show only some inputs.
    if (!output_gone && combined)
        if (std::string problem = combined->write(); !problem.empty()) status = fail(problem);
    // As grep does when nothing matched: a script can tell a mistyped
    // --model or --chain from a run that found residues.
    if (status == 0 && !output_gone && has_selection(o.selection) && !matched) {
        std::cerr << program_line("the selection (--model, --chain, --range) matched no residue in any file");
        return 1;
    }
    return status;
}

}  // namespace

int run_command_line(int argc, const char* const* argv)
{
    Parsed parsed = parse_options(argc, argv, std::cout, std::cerr);
    if (!parsed.options) return parsed.status;
    Options& o = *parsed.options;
    set_up_process(o);
    // Checked before anything is read or written: a mistake costs nothing.
    if (std::string problem = closed_input_problem(o); !problem.empty()) return fail(problem);
    if (!o.files_from.empty())
        if (std::string problem = append_list(o.files_from, o.files); !problem.empty()) return fail(problem);
    if (std::string problem = output_problem(o); !problem.empty()) return fail(problem);
    // The dialogue's report reads the PDB text its own way, one file.
    if (format_entry(o.format).needs == Needs::pdb_text) return run_report(o, std::cerr);
    return run_files(o);
}

}  // namespace phipsi::cli
