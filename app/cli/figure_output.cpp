#include "cli/figure_output.hpp"

#include <filesystem>
#include <map>
#include <system_error>

#include "cli/atomic_file.hpp"
#include "figure/rama_figure.hpp"
#include "figure/svg_figure.hpp"

namespace phipsi::cli {
namespace {

// The input's own name, without its folder: the same figure wherever the
// file lies.
std::string input_name(const std::string& input)
{
    if (input == "-") return "stdin";
    return std::filesystem::path(input).filename().string();
}

}  // namespace

std::string figure_path(const Options& o, const std::string& input)
{
    if (!o.svg.empty()) return o.svg;
    if (o.svg_dir.empty()) return {};
    return (std::filesystem::path(o.svg_dir) / (input_name(input) + ".svg")).string();
}

std::string figure_problem(const Options& o)
{
    if (o.svg_dir.empty()) return {};
    std::error_code ec;
    if (!std::filesystem::is_directory(o.svg_dir, ec)) return "--svg-dir " + o.svg_dir + ": not a folder";
    std::map<std::string, std::string> first;
    for (const std::string& input : o.files) {
        const auto [at, fresh] = first.emplace(figure_path(o, input), input);
        if (!fresh) return "--svg-dir: " + at->second + " and " + input + " would both be drawn in " + at->first;
    }
    return {};
}

std::optional<PlotRamaZ> plot_rama_z(const RamaZByModel& scores, std::span<const BackboneRow> rows)
{
    if (rows.empty()) return std::nullopt;
    const ModelRamaZ* model = scores.model(rows.front().model);
    if (!model) return std::nullopt;
    return PlotRamaZ{model->score.whole, rows.front().model, static_cast<int>(scores.models())};
}

std::string write_figure(const Options& o, const std::string& input, std::span<const BackboneRow> rows,
                         const std::optional<PlotRamaZ>& rama_z)
{
    const std::string path = figure_path(o, input);
    if (path.empty()) return {};
    std::string title = input == "-" ? "standard input" : input_name(input);
    if (rama_z) title += "  " + rama_z_summary_line(*rama_z);
    const std::string svg = figure::render_svg(rama_figure(
        title, rows, o.figure_class, o.evaluate_modified ? ModifiedResidues::by_parent : ModifiedResidues::skip));
    // A survey's figures are many small files, and a flush to disk each
    // would cost more than drawing them: only the one --svg figure is
    // flushed. Either way a figure appears only whole.
    if (std::string problem = write_whole_file(path, svg, o.svg_dir.empty()); !problem.empty())
        return path + ": " + problem;
    return {};
}

}  // namespace phipsi::cli
