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

// What of the file the figure shows, as the title's second line.
std::string selection_text(const Selection& s)
{
    std::string text = s.model ? "model " + std::to_string(*s.model) : "all models";
    if (s.chains.empty()) {
        text += " \u00B7 all chains";
    } else {
        text += s.chains.size() == 1 ? " \u00B7 chain " : " \u00B7 chains ";
        for (std::size_t k = 0; k < s.chains.size(); ++k) text += (k ? "," : "") + s.chains[k];
    }
    if (!s.first && !s.last) return text + " \u00B7 all residues";
    text += " \u00B7 residues ";
    text += s.first ? std::to_string(*s.first) : "start";
    text += " to ";
    text += s.last ? std::to_string(*s.last) : "end";
    return text;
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

std::string write_figure(const Options& o, const std::string& input, std::span<const BackboneRow> rows)
{
    const std::string path = figure_path(o, input);
    if (path.empty()) return {};
    const std::string title = input == "-" ? "standard input" : input_name(input);
    figure::Figure fig = rama_figure(title, rows, o.figure_class);
    fig.selection = selection_text(o.selection);
    fig.page = o.page;
    const std::string svg = figure::render_svg(fig);
    // A survey's figures are many small files, and a flush to disk each
    // would cost more than drawing them: only the one --svg figure is
    // flushed. Either way a figure appears only whole.
    if (std::string problem = write_whole_file(path, svg, o.svg_dir.empty()); !problem.empty())
        return path + ": " + problem;
    return {};
}

}  // namespace phipsi::cli
