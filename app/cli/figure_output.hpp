// --svg, --png, --pdf FILE and --svg-dir, --png-dir, --pdf-dir DIR: the
// Ramachandran figure of each input, beside whatever --format writes.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/options.hpp"
#include "formats/terminal_plot.hpp"
#include "ramaz/rama_z_rows.hpp"
#include "structure/backbone_row.hpp"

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

// The whole-model Rama-Z of the first model the rows show; none without rows.
std::optional<PlotRamaZ> plot_rama_z(const RamaZByModel& scores, std::span<const BackboneRow> rows);

// Draws the figures of one input's rows into their files; the reason when
// that fails, or empty. `rama_z`, when given, goes under the figure's title.
// `density`: the figure of an ensemble (how often each region is visited)
// instead of a dot per residue.
std::string write_figure(const Options& o, const std::string& input, std::span<const BackboneRow> rows,
                         const std::optional<PlotRamaZ>& rama_z = std::nullopt, bool density = false);

}  // namespace phipsi::cli
