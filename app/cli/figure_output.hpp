// --svg, --png, --pdf FILE and --svg-dir, --png-dir, --pdf-dir DIR: the
// Ramachandran figure of each input, beside whatever --format writes.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/options.hpp"
#include "figure/rama_figure.hpp"
#include "formats/terminal_plot.hpp"
#include "structure/backbone_row.hpp"

namespace gemmi {
struct Structure;
}

namespace phipsi::cli {

enum class FigureFormat { svg, png, pdf };

struct FigureFile {
    FigureFormat format;
    std::string label;  // how an error names it: "--png x.png", "--pdf-dir's figure d/x.pdb.pdf"
    std::string path;
};

// The figures of `input`: the named files, DIR/<input's file name>.<format>;
// none when no figure is asked for.
std::vector<FigureFile> figure_files(const Options& o, const std::string& input);

// The first of them, or empty when no figure is asked for.
std::string figure_path(const Options& o, const std::string& input);

// Why the figures cannot be written before any file is read (a folder is
// missing, two inputs share a file name), or empty.
std::string figure_problem(const Options& o);

// The whole-model Rama-Z of the first model the rows show, that model alone
// scored (a simulation's thousand frames cost one); none without rows.
// `pdb_model_records` as read_structure_file tells it.
std::optional<PlotRamaZ> plot_rama_z(const gemmi::Structure& structure, bool pdb_model_records,
                                     std::span<const BackboneRow> rows);

// Draws the figures of one input's rows into their files; the reason when
// that fails, or empty. `rama_z`, when given, goes under the figure's title.
// `density`: how often each region is visited instead of a dot per residue,
// as an ensemble is drawn; without it, as draws_density decides.
std::string write_figure(const Options& o, const std::string& input, std::span<const BackboneRow> rows,
                         const std::optional<PlotRamaZ>& rama_z = std::nullopt, bool density = false);

// Whether each input gives its residues to one figure of all (--combine with
// any number of inputs but one) instead of drawing its own.
bool combines(const Options& o);

// One input's share of the figure of all: its residues, each outlier named
// with the input's file name.
std::vector<RamaPoint> combined_points(const Options& o, const std::string& input,
                                       std::span<const BackboneRow> rows);

// The one figure of all inputs, as density: each input's points added in
// argument order, then drawn into the named files (the reason when that
// fails, or empty).
class CombinedFigure {
public:
    explicit CombinedFigure(const Options& o);
    void add(std::span<const RamaPoint> points);
    std::string write();

private:
    const Options& options_;
    figure::Figure figure_;
    std::size_t inputs_ = 0;
};

}  // namespace phipsi::cli
