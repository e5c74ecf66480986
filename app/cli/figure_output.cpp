/*
 * Works out which figure files an input gets, checks before any reading that they can be made, and
 * draws them. One table of formats drives both the paths and the checks. For a single input, the
 * rows become a figure, gain a Rama-Z line when there is one, and are rendered as SVG, from which
 * PNG and PDF are derived. With --combine, points gathered per input are added to one shared
 * figure, which ends in the same writing step. The checks have to come first: they report a
 * drawing library that failed to open, which the drawing code does not look at.
 */
#include "cli/figure_output.hpp"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include <gemmi/model.hpp>

#include "cli/atomic_file.hpp"
#include "figure/rama_figure.hpp"
#include "figure/svg_figure.hpp"
#include "ramaz/model_rama_z.hpp"
#include "render/raster.hpp"
#include "render/rsvg_library.hpp"

namespace phipsi::cli {
namespace {

// librsvg and cairo, opened the first time a PNG or PDF is asked for (by the
// checks before any file is read) and kept for the run; the workers only
// call through it.
const render::RsvgLibrary& drawing_library()
{
    // C++ runs this initialiser once even when threads meet here. A failed opening is kept too,
    // its error held in the object for figure_problem to report.
    static const render::RsvgLibrary library = render::open_rsvg_library();
    return library;
}

// The input's own name, without its folder: the same figure wherever the
// file lies.
std::string input_name(const std::string& input)
{
    if (input == "-") return "stdin";
    return std::filesystem::path(input).filename().string();
}

// What of the file the figure shows, as the title's second line.
std::string selection_text(const Selection& s)
{
    // Chain A from residue 52A on, in model 2, gives "model 2 · chain A · residues 52A to end".
    std::string text = s.model ? "model " + std::to_string(*s.model) : "all models";
    if (s.chains.empty()) {
        text += " \u00B7 all chains";
    } else {
        text += s.chains.size() == 1 ? " \u00B7 chain " : " \u00B7 chains ";
        for (std::size_t k = 0; k < s.chains.size(); ++k) text += (k ? "," : "") + s.chains[k];
    }
    if (!s.first && !s.last) return text + " \u00B7 all residues";
    text += " \u00B7 residues ";
    const auto bound = [](const ResidueBound& b) {
        std::string t = std::to_string(b.number);
        if (b.icode != '\0') t += b.icode;
        return t;
    };
    text += s.first ? bound(*s.first) : "start";
    text += " to ";
    text += s.last ? bound(*s.last) : "end";
    return text;
}

}  // namespace

namespace {

// Pointers to members let one loop serve the three formats: for the png row, o.*k.file reads
// Options::png and o.*k.dir reads Options::png_dir.
struct Kind {
    FigureFormat format;
    const char* extension;
    std::string Options::*file;
    std::string Options::*dir;
};
constexpr Kind kinds[] = {
    {FigureFormat::svg, "svg", &Options::svg, &Options::svg_dir},
    {FigureFormat::png, "png", &Options::png, &Options::png_dir},
    {FigureFormat::pdf, "pdf", &Options::pdf, &Options::pdf_dir},
};

}  // namespace

std::vector<FigureFile> figure_files(const Options& o, const std::string& input)
{
    std::vector<FigureFile> files;
    for (const Kind& k : kinds) {
        const std::string& file = o.*k.file;
        const std::string& dir = o.*k.dir;
        const std::string option = std::string("--") + k.extension;
        if (!file.empty()) files.push_back({k.format, option + " " + file, file});
        if (dir.empty()) continue;
        const std::string path =
            (std::filesystem::path(dir) / (input_name(input) + "." + k.extension)).string();
        // write_files looks for "-dir's" in this label to tell a folder's figure from a named one,
        // so rewording it changes which figures are flushed to disk.
        files.push_back({k.format, option + "-dir's figure " + path, path});
    }
    return files;
}

std::string figure_path(const Options& o, const std::string& input)
{
    const std::vector<FigureFile> files = figure_files(o, input);
    return files.empty() ? std::string() : files.front().path;
}

std::string figure_problem(const Options& o)
{
    // The library is opened here when PNG or PDF is wanted; a run with SVG alone does not need it.
    if (!o.png.empty() || !o.png_dir.empty() || !o.pdf.empty() || !o.pdf_dir.empty())
        if (const std::string& error = drawing_library().error; !error.empty())
            return "PNG and PDF cannot be drawn: " + error;
    for (const Kind& k : kinds) {
        const std::string& dir = o.*k.dir;
        if (dir.empty()) continue;
        const std::string option = std::string("--") + k.extension + "-dir";
        std::error_code ec;
        // With the error code passed, a folder that is missing or cannot be examined gives false
        // instead of throwing.
        if (!std::filesystem::is_directory(dir, ec)) return option + " " + dir + ": not a folder";
        std::map<std::string, std::string> first;
        for (const std::string& input : o.files) {
            const std::string path =
                (std::filesystem::path(dir) / (input_name(input) + "." + k.extension)).string();
            // emplace leaves an earlier entry alone, so at->second is the input that took the path
            // first: a/x.pdb and b/x.pdb with --png-dir d both lead to d/x.pdb.png. The same input
            // listed twice is refused as well.
            const auto [at, fresh] = first.emplace(path, input);
            if (!fresh)
                return option + ": " + at->second + " and " + input + " would both be drawn in " + at->first;
        }
    }
    return {};
}

std::optional<PlotRamaZ> plot_rama_z(const gemmi::Structure& structure, bool pdb_model_records,
                                     std::span<const BackboneRow> rows)
{
    if (rows.empty()) return std::nullopt;
    // Rows carry a model's number, while model_rama_z takes its position, and the two can differ:
    // a first model named "5" sits at m = 0. If no name matches, the figure goes without a score.
    for (std::size_t m = 0; m < structure.models.size(); ++m)
        if (std::atoi(structure.models[m].name.c_str()) == rows.front().model)
            return PlotRamaZ{model_rama_z(structure, m, pdb_model_records).score.whole, rows.front().model,
                             static_cast<int>(structure.models.size())};
    return std::nullopt;
}

namespace {

// file_run makes the same choice for run.plot.modified; change both together, or figure and text
// will treat modified residues differently.
ModifiedResidues modified_of(const Options& o)
{
    return o.evaluate_modified ? ModifiedResidues::by_parent : ModifiedResidues::skip;
}

// The figure drawn as SVG, then as PNG and PDF from it, each into its file.
std::string write_files(const Options& o, const std::vector<FigureFile>& files, figure::Figure fig)
{
    fig.selection = selection_text(o.selection);
    fig.page = o.page;
    const std::string svg = figure::render_svg(fig);
    // PNG and PDF have a size on paper even when the SVG is sized in pixels:
    // the width its text was sized for.
    std::string printed = svg;
    // fig is this function's own copy, and svg is already rendered, so the width set here reaches
    // printed alone. When a width in millimetres was given, one rendering serves all three
    // formats.
    if (fig.page.width_mm <= 0) {
        fig.page.width_mm = figure::printed_width_mm(fig.page, static_cast<int>(fig.panels.size()));
        printed = figure::render_svg(fig);
    }
    for (const FigureFile& f : files) {
        render::Rendered made{f.format == FigureFormat::svg ? svg : printed, {}};
        if (f.format == FigureFormat::png) made = render::svg_to_png(drawing_library(), printed, o.dpi);
        if (f.format == FigureFormat::pdf)
            made = render::svg_to_pdf(drawing_library(), printed, "Ramachandran plot of " + fig.title);
        // The first failure ends the loop; figures written before it stay in place.
        if (!made.error.empty()) return f.path + ": " + made.error;
        // A survey's figures are many small files, and a flush to disk each
        // would cost more than drawing them: only the named figures are
        // flushed. Either way a figure appears only whole.
        const bool named = f.label.find("-dir's") == std::string::npos;
        if (std::string problem = write_whole_file(f.path, made.bytes, named); !problem.empty())
            return f.path + ": " + problem;
    }
    return {};
}

}  // namespace

std::string write_figure(const Options& o, const std::string& input, std::span<const BackboneRow> rows,
                         const std::optional<PlotRamaZ>& rama_z, bool density)
{
    const std::vector<FigureFile> files = figure_files(o, input);
    if (files.empty()) return {};
    const std::string title = input == "-" ? "standard input" : input_name(input);
    const ModifiedResidues modified = modified_of(o);
    figure::Figure fig = density || draws_density(rows)
                             ? rama_density_figure(title, rows, o.figure_class, modified)
                             : rama_figure(title, rows, o.figure_class, modified);
    if (rama_z) fig.rama_z = rama_z_summary_line(*rama_z);
    return write_files(o, files, std::move(fig));
}

// With exactly one input, --combine changes nothing and write_figure draws it. The answer depends
// on the final number of inputs, so the list of --files-from must already be appended.
bool combines(const Options& o) { return o.combine && o.files.size() != 1; }

std::vector<RamaPoint> combined_points(const Options& o, const std::string& input,
                                       std::span<const BackboneRow> rows)
{
    return rama_points(rows, modified_of(o), true, input == "-" ? "stdin" : input_name(input));
}

// Keeps a reference to the options, which must outlive this object. The figure starts with the
// panels of an empty set of rows, and add fills them using the same figure class.
CombinedFigure::CombinedFigure(const Options& o) : options_(o), figure_(rama_panels({}, o.figure_class)) {}

// Takes no lock, so calls must not overlap. An input without points still counts towards the
// title, but run_files passes none that failed: three inputs with one unreadable give "2 files".
void CombinedFigure::add(std::span<const RamaPoint> points)
{
    add_rama_points(figure_, points, options_.figure_class, true);
    ++inputs_;
}

std::string CombinedFigure::write()
{
    figure_.title = std::to_string(inputs_) + (inputs_ == 1 ? " file" : " files");
    return write_files(options_, figure_files(options_, {}), figure_);
}

}  // namespace phipsi::cli
