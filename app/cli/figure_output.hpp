// --svg FILE and --svg-dir DIR: the Ramachandran figure of each input, beside
// whatever --format writes.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "cli/options.hpp"
#include "formats/terminal_plot.hpp"
#include "ramaz/rama_z_rows.hpp"
#include "structure/backbone_row.hpp"

namespace phipsi::cli {

// Where the figure of `input` goes: the --svg file, DIR/<input's file
// name>.svg, or empty when no figure is asked for.
std::string figure_path(const Options& o, const std::string& input);

// Why the figures cannot be written before any file is read (the folder is
// missing, two inputs share a file name), or empty.
std::string figure_problem(const Options& o);

// Draws the figure of one input's rows into its file; the reason when that
// fails, or empty.
// The whole-model Rama-Z of the first model the rows show; none without rows.
std::optional<PlotRamaZ> plot_rama_z(const RamaZByModel& scores, std::span<const BackboneRow> rows);

// `rama_z`, when given, goes into the figure's title.
std::string write_figure(const Options& o, const std::string& input, std::span<const BackboneRow> rows,
                         const std::optional<PlotRamaZ>& rama_z = std::nullopt);

}  // namespace phipsi::cli
