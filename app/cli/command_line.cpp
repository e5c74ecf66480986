#include "cli/command_line.hpp"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <sched.h>
#include <thread>
#include <unistd.h>

#include "cli/file_list.hpp"
#include "cli/options.hpp"
#include "cli/ordered_pool.hpp"
#include "cli/output_sink.hpp"
#include "cli/progress.hpp"
#include "formats/table_writer.hpp"
#include "structure/read_backbone.hpp"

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

ItemResult process(const std::string& path, const Selection& selection, const TableWriter& writer)
{
    ItemResult out;
    try {
        BackboneFile file = read_backbone(path, selection);
        out.error = std::move(file.error);
        out.note = std::move(file.note);
        for (const BackboneRow& row : file.rows) writer.row(out.text, path, row);
    } catch (const std::exception& e) {
        out = ItemResult{};
        out.error = e.what();
    }
    return out;
}

}  // namespace

int run_command_line(int argc, const char* const* argv)
{
    Parsed parsed = parse_options(argc, argv, std::cout, std::cerr);
    if (!parsed.options) return parsed.status;
    Options& o = *parsed.options;

    if (!o.files_from.empty())
        if (std::string problem = append_list(o.files_from, o.files); !problem.empty()) {
            std::cerr << "phipsiplot: " << problem << '\n';
            return 2;
        }

    // A reader that went away (| head) ends the run quietly: write() reports
    // EPIPE instead of the signal killing us mid-line.
    std::signal(SIGPIPE, SIG_IGN);
    OutputSink sink(o.output);
    if (!sink.error().empty()) {
        std::cerr << "phipsiplot: " << sink.error() << '\n';
        return 2;
    }

    const TableWriter writer(table_format(o.format));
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

    if (!o.no_header) {
        std::string header;
        writer.header(header);
        if (!header.empty() && !emit(header)) return status;
    }

    Progress progress(o.files.size(), !o.quiet && o.files.size() > 1 && ::isatty(STDERR_FILENO));
    const unsigned jobs = o.jobs ? o.jobs : available_cpus();
    run_in_order(
        o.files.size(), jobs,
        [&](std::size_t i) { return process(o.files[i], o.selection, writer); },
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
