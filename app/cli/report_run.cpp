#include "cli/report_run.hpp"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "cli/atomic_file.hpp"
#include "cli/figure_output.hpp"
#include "pdbtext/pdb_source.hpp"
#include "report/write_report.hpp"
#include "structure/read_backbone.hpp"
#include "structure/read_error.hpp"
#include "structure/structure_file.hpp"
#include "structure/text_source.hpp"
#include "text/out.hpp"
#include "text/program_line.hpp"

namespace phipsi::cli {

namespace {

std::unique_ptr<PdbSource> open_source(const std::string& path)
{
    int error = 0;
    std::unique_ptr<PdbSource> source;
    if (path == "-") {
        const int fd = ::dup(STDIN_FILENO);
        error = errno;
        if (fd >= 0) source = PdbSource::adopt(fd);
        if (fd >= 0 && !source) error = ENOMEM;
    } else {
        source = PdbSource::open(path.c_str(), error);
    }
    if (!source)
        throw FatalError(std::string("cannot open the coordinate file (") + std::strerror(error) + ")", path);
    return source;
}

// The whole text of the file, decompressed: read once for both the report
// and the figure (standard input cannot be read twice).
std::string whole_text(const std::string& path)
{
    try {
        return TextSource(path).read_rest();
    } catch (const ReadError& e) {
        throw FatalError(std::string("cannot read the coordinate file (") + e.what() + ")", path);
    }
}

// The figure from the same text, through the command line's own reading.
int draw_figure(const Options& o, const std::string& path, std::string text, std::ostream& err)
{
    std::string problem;
    try {
        PdbFacts facts;
        const gemmi::Structure structure = read_structure_text(std::move(text), path, &facts);
        const BackboneFile file = backbone_of(structure, o.selection, facts);
        problem = file.error.empty() ? write_figure(o, path, file.rows,
                                                    plot_rama_z(structure, facts.model_records, file.rows))
                                     : path + ": " + file.error;
    } catch (const ReadError& e) {
        problem = path + ": " + e.what();
    }
    if (problem.empty()) return 0;
    err << program_line(problem);
    return 2;
}

// The report goes to standard output, or to the -o file, which appears only
// when the report is whole.
std::unique_ptr<Out> open_report(const std::string& path, std::unique_ptr<AtomicFile>& file)
{
    if (path.empty()) return std::make_unique<Out>(STDOUT_FILENO, "the standard output", "", true);
    file = std::make_unique<AtomicFile>(path);
    const int fd = file->fd() < 0 ? -1 : ::dup(file->fd());
    if (fd < 0)
        throw FatalError("cannot create the output file (" +
                             (file->fd() < 0 ? file->error() : std::strerror(errno)) + ")",
                         path);
    return std::make_unique<Out>(fd, "the output file", path, true);
}

}  // namespace

int run_report(const Options& o, std::ostream& err)
{
    const std::string& path = o.files.front();
    const bool figure = !figure_path(o, path).empty();
    std::string text;  // the file's text, when the figure needs it too
    std::string diagnostics_text;
    Out diagnostics(diagnostics_text);
    int status = 0;
    std::unique_ptr<AtomicFile> file;  // removed unless committed
    std::unique_ptr<Out> report;
    // A reader that went away (| head) has what it wanted: no error.
    auto reader_gone = [&] {
        return o.output.empty() && report && report->failed() && report->error() == EPIPE;
    };
    try {
        std::unique_ptr<PdbSource> source;
        if (figure) {
            text = whole_text(path);
            source = std::make_unique<PdbSource>(text);
        } else {
            source = open_source(path);
        }
        report = open_report(o.output, file);
        ReportResult r = write_report(o.report, *source, *report, diagnostics);
        if (r.looks_like_mmcif) {
            diagnostics.flush();
            err << diagnostics_text
                << program_line(
                       path +
                       ": looks like PDBx/mmCIF, which the report does not read; the plot (phipsiplot " +
                       path + ") and the tables (phipsiplot --format tsv " + path + ") do");
            return 2;
        }
        if (r.status == ReportStatus::stopped_before_report) status = 1;
    } catch (const FatalError& e) {
        diagnostics.flush();
        err << diagnostics_text;
        if (reader_gone()) return 0;
        err << report_line(e);
        return 2;
    }
    diagnostics.flush();
    err << diagnostics_text;
    if (report && !report->close()) {
        if (reader_gone()) return status;
        err << report_line(report->failure());
        return 2;
    }
    // Stopped before the report began: the file keeps what it held.
    if (status != 0) return status;
    if (file && !file->commit()) {
        err << report_line(FatalError("cannot write the output file (" + file->error() + ")", o.output));
        return 2;
    }
    return figure ? draw_figure(o, path, std::move(text), err) : 0;
}

}  // namespace phipsi::cli
