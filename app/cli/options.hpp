// Everything the command line can ask for, filled by one parser.
#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/format_table.hpp"
#include "coordinates/read_rows.hpp"
#include "figure/svg_figure.hpp"
#include "formats/color_mode.hpp"
#include "report/report_choices.hpp"
#include "structure/selection.hpp"
#include "validation/rama_class.hpp"

namespace phipsi::cli {

struct Options {
    std::vector<std::string> files;  // in argument order
    std::string files_from;          // a list of paths, one a line
    std::string output;              // empty: standard output
    Format format = Format::plot;
    // --class: the class the plot shows (none: all six) and the figure's
    // panel (none: all six, the figure's default).
    std::optional<RamaClass> plot_class = RamaClass::General;
    std::optional<RamaClass> figure_class;
    ColorMode color = ColorMode::Auto;
    int columns = 80;  // width of the plot
    Selection selection;
    Reader reader = Reader::automatic;
    unsigned jobs = 0;  // 0: the CPUs available
    bool quiet = false;
    bool no_header = false;
    bool evaluate_modified = false;  // modified residues by their parent's class
    // --format report: the dialogue's report file, its answers given as options.
    ReportChoices report;
    // The Ramachandran figure of one input (svg) or of each (svg_dir); empty: none.
    std::string svg, svg_dir;
    std::string png, png_dir, pdf, pdf_dir;  // the same drawn as PNG (at dpi) and PDF
    double dpi = 300;
    bool combine = false;  // one figure of all the inputs, into the named figure files
    figure::Page page;     // --figure-size, --font-size, --labels
};

// The options, or the exit status when the run ends here: 0 after --help or
// --version (written to out), 2 after a usage error (written to err).
struct Parsed {
    std::optional<Options> options;
    int status = 0;
};

Parsed parse_options(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace phipsi::cli
