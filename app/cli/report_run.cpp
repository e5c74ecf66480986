#include "cli/report_run.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "pdbtext/pdb_source.hpp"
#include "report/write_report.hpp"
#include "text/out.hpp"

namespace phipsi::cli {

namespace {

std::unique_ptr<PdbSource> open_source(const std::string& path)
{
    if (path == "-") return PdbSource::adopt(::dup(STDIN_FILENO));
    int error = 0;
    std::unique_ptr<PdbSource> source = PdbSource::open(path.c_str(), error);
    if (!source)
        throw FatalError(std::string("cannot open the coordinate file (") + std::strerror(error) + ")", path);
    return source;
}

std::unique_ptr<Out> open_report(const std::string& path)
{
    if (path.empty()) return std::make_unique<Out>(STDOUT_FILENO, "the standard output", "", true);
    int fd = -1;
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FatalError(std::string("cannot create the output file (") + std::strerror(errno) + ")", path);
    return std::make_unique<Out>(fd, "the output file", path, true);
}

}  // namespace

int run_report(const Options& o, std::ostream& err)
{
    const std::string& path = o.files.front();
    std::string diagnostics_text;
    Out diagnostics(diagnostics_text);
    int status = 0;
    std::unique_ptr<Out> report;
    // A reader that went away (| head) has what it wanted: no error.
    auto reader_gone = [&] {
        return o.output.empty() && report && report->failed() && report->error() == EPIPE;
    };
    try {
        std::unique_ptr<PdbSource> source = open_source(path);
        report = open_report(o.output);
        ReportResult r = write_report(o.report, *source, *report, diagnostics);
        if (r.looks_like_mmcif)
            err << "phipsiplot: note: " << path
                << ": looks like PDBx/mmCIF; the report reads PDB format (other formats read both)\n";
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
    // Stopped before the report began: leave no empty file that looks like
    // one (only a plain file left empty; never /dev/null or a pipe).
    struct stat st {};
    if (status == 1 && !o.output.empty() && ::stat(o.output.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size == 0)
        ::unlink(o.output.c_str());
    return status;
}

}  // namespace phipsi::cli
