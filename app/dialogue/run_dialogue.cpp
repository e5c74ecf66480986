#include "dialogue/run_dialogue.hpp"

#include "dialogue/questions.hpp"
#include "pdbtext/pdb_source.hpp"
#include "pdbtext/residue_assembly.hpp"
#include "report/angle_table.hpp"
#include "report/read_summary.hpp"
#include "report/report_header.hpp"
#include "report/write_report.hpp"
#include "text/program_line.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace phipsi {

namespace {

std::unique_ptr<PdbSource> open_coordinates(const DialogueSetup& s, const std::string& name)
{
    if (s.coordinates) return std::make_unique<PdbSource>(*s.coordinates);
    if (name.empty()) throw FatalError("no coordinate file was named");
    if (name.find('\0') != std::string::npos)
        throw FatalError("cannot open the coordinate file (the name holds a NUL byte)", name);
    int error = 0;
    std::unique_ptr<PdbSource> source = PdbSource::open(name.c_str(), error);
    if (!source)
        throw FatalError(std::string("cannot open the coordinate file (") + std::strerror(error) + ")", name);
    return source;
}

std::unique_ptr<Out> create_report(const DialogueSetup& s, const std::string& name)
{
    if (s.report) {
        s.report->clear();
        return std::make_unique<Out>(*s.report);
    }
    int fd = -1;
    if (name.find('\0') == std::string::npos) {
        do fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
    } else {
        errno = EINVAL;
    }
    if (fd < 0)
        throw FatalError(std::string("cannot create the output file (") + std::strerror(errno) + ")", name);
    return std::make_unique<Out>(fd, "the output file", name, true);
}

// The dialogue from the banner to the pause. The report file, once created,
// is handed back through report so that the caller closes it on every end.
void dialogue(const DialogueSetup& s, std::unique_ptr<Out>& report)
{
    Console c{s.console, s.input};
    write_banner(c.out);

    ReportChoices choices;
    std::string name = ask_coordinate_file(c);
    std::unique_ptr<PdbSource> source = open_coordinates(s, name);
    choices.chain = ask_chain(c);
    choices.range = ask_residue_range(c);

    Reading reading = read_residues(*source, choices.range, c.out);
    source.reset();
    if (reading.end == ReadingEnd::too_many_main_chain_atoms) {
        if (reading.looks_like_mmcif) {
            s.errors.put(program_line(
                name + " looks like PDBx/mmCIF; the dialogue reads PDB format: try \"phipsiplot " + name +
                "\""));
            s.errors.flush();
        }
        return;
    }
    // Read by PDB columns, its rows give an empty plot that would pass for a
    // result: the command line reads it.
    if (reading.looks_like_mmcif)
        throw FatalError("looks like PDBx/mmCIF, which the dialogue does not read; the command line does: "
                         "phipsiplot " +
                             name + " (the plot) or phipsiplot --format tsv " + name,
                         name);
    write_read_summary(c.out, reading);

    // Each part of the report is written as soon as its answers are in, so
    // an input that ends early leaves exactly the parts already decided.
    Out* out = &c.out;
    if (ask_output_to_file(c)) {
        choices.output_name = report_file_name(name);
        report = create_report(s, choices.output_name);
        out = report.get();
        c.out.end_line();
        c.out.put(" >> Outout file is ");
        c.out.put_line(choices.output_name);
        write_report_header(*out, choices.output_name, std::time(nullptr));
    }
    choices.title = ask_title(c);
    choices.table = ask_table(c);
    if (choices.table) write_angle_table(*out, reading.table);
    choices.plot = ask_plot(c);
    if (write_plot_and_lists(*out, choices, reading.table) == AngleLists::no_bad_residue) return;
    ask_pause(c);
}

}  // namespace

int run_dialogue(const DialogueSetup& s)
{
    int status = 0;
    std::unique_ptr<Out> report;
    try {
        dialogue(s, report);
    } catch (const FatalError& e) {
        s.errors.put(report_line(e));
        status = 2;
    }
    // A write that failed earlier has already been reported and ended the run.
    if (report && !report->close() && status != 2) {
        s.errors.put(report_line(report->failure()));
        status = 2;
    }
    try {
        s.console.flush();
    } catch (const FatalError& e) {
        if (status != 2) s.errors.put(report_line(e));
        status = 2;
    }
    s.errors.flush();
    return status;
}

int run_dialogue_on_standard_streams()
{
    ConsoleInput input(0);
    Out console(1, "the standard output", {}, true);
    Out errors(2, "the standard error stream");
    return run_dialogue({input, console, errors});
}

}  // namespace phipsi
