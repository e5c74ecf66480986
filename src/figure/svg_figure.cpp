#include "figure/svg_figure.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "figure/contour.hpp"
#include "figure/contour_path.hpp"
#include "figure/decimal.hpp"
#include "figure/plot_area.hpp"
#include "figure/xml_text.hpp"

namespace phipsi::figure {
namespace {

// One page unit per degree: 360 units square for each plot, so that a point
// lands on the page where its angles say without a scale to undo.
constexpr double plot_size = 360;
constexpr double panel_left = 56, panel_right = 24, panel_head = 28, panel_foot = 46;
constexpr double panel_width = panel_left + plot_size + panel_right;
constexpr double panel_height = panel_head + plot_size + panel_foot;
constexpr double page_pad = 10, title_height = 64, foot_height = 46;
constexpr int panels_per_row = 3;

constexpr std::string_view font = "DejaVu Sans, Helvetica, Arial, sans-serif";

// Reference regions as the field's figures show them: allowed pale, favoured
// darker, each with a line around it.
constexpr std::string_view allowed_fill = "#dbe9f7", allowed_line = "#8fb5dc";
constexpr std::string_view favored_fill = "#9cc2e8", favored_line = "#3f7fbf";

struct MarkerStyle {
    Evaluation evaluation;
    std::string_view name, fill, radius;
};
// In the order they are drawn.
constexpr std::array<MarkerStyle, 3> marker_styles{{
    {Evaluation::Favored, "Favored", "#1a1a1a", "2.2"},
    {Evaluation::Allowed, "Allowed", "#f0a000", "2.8"},
    {Evaluation::Outlier, "OUTLIER", "#d7191c", "3.4"},
}};

std::string num(double v) { return tenths(to_tenths(v)); }

std::string attr(std::string_view name, double v)
{
    return std::string(" ") + std::string(name) + "=\"" + num(v) + '"';
}

std::string text(double x, double y, std::string_view anchor, std::string_view content)
{
    std::string s = "<text" + attr("x", x) + attr("y", y);
    if (!anchor.empty()) s += " text-anchor=\"" + std::string(anchor) + '"';
    return s + '>' + xml_escape(content) + "</text>\n";
}

std::string percent(long part, long whole)
{
    return fixed(100.0 * static_cast<double>(part) / static_cast<double>(whole), 2);
}

std::string summary_line(const Summary& s)
{
    const long total = s.favored + s.allowed + s.outliers;
    if (total == 0) return "no residue with both phi and psi";
    const std::string dot = " \u00B7 ";
    return "Favored " + percent(s.favored, total) + "% (" + std::to_string(s.favored) + ")" + dot +
           "Allowed " + percent(s.allowed, total) + "% (" + std::to_string(s.allowed) + ")" + dot +
           "Outliers " + percent(s.outliers, total) + "% (" + std::to_string(s.outliers) + ")" + dot +
           std::to_string(total) + (total == 1 ? " residue" : " residues");
}

std::string region(const Panel& panel, double threshold, const PlotArea& area, std::string_view fill,
                   std::string_view line, std::string_view clip)
{
    const std::string d = contour_path(trace_contours(panel.grid, threshold), area);
    if (d.empty()) return {};
    return "<path fill=\"" + std::string(fill) + "\" stroke=\"" + std::string(line) +
           "\" stroke-width=\"0.8\" fill-rule=\"evenodd\" clip-path=\"url(#" + std::string(clip) +
           ")\" d=\"" + d + "\"/>\n";
}

std::string axes(const PlotArea& area)
{
    const double left = area.x(-180), right = area.x(180), top = area.y(180), bottom = area.y(-180);
    std::string ticks, labels;
    for (int deg = -180; deg <= 180; deg += 60) {
        const double x = area.x(deg), y = area.y(deg);
        // Appended piece by piece: g++ 12 warns wrongly about "literal" + string.
        ticks += 'M';
        ticks += num(x) + ' ' + num(bottom);
        ticks += "v5M";
        ticks += num(left) + ' ' + num(y);
        ticks += "h-5";
        labels += text(x, bottom + 17, "middle", std::to_string(deg));
        labels += text(left - 8, y + 4, "end", std::to_string(deg));
    }
    std::string s = "<rect" + attr("x", left) + attr("y", top) + attr("width", right - left) +
                    attr("height", bottom - top) + " fill=\"none\" stroke=\"#000\"/>\n";
    s += "<path fill=\"none\" stroke=\"#000\" d=\"" + ticks + "\"/>\n";
    s += "<g font-size=\"11\">\n" + labels + "</g>\n";
    s += "<g font-size=\"15\">\n" + text((left + right) / 2, bottom + 38, "middle", "\u03C6") +
         text(left - 42, (top + bottom) / 2 + 5, "middle", "\u03C8") + "</g>\n";
    return s;
}

std::string marker_group(const Panel& panel, const PlotArea& area, const MarkerStyle& style)
{
    std::string group;
    for (const Marker& m : panel.markers)
        if (m.evaluation == style.evaluation)
            group += "<circle" + attr("cx", area.x(m.phi)) + attr("cy", area.y(m.psi)) + " r=\"" +
                     std::string(style.radius) + "\"/>\n";
    if (group.empty()) return {};
    return "<g fill=\"" + std::string(style.fill) + "\" stroke=\"#000\" stroke-width=\"0.4\">\n" + group +
           "</g>\n";
}

std::string outlier_labels(const Panel& panel, const PlotArea& area)
{
    std::string labels;
    for (const Marker& m : panel.markers) {
        if (m.evaluation != Evaluation::Outlier || m.label.empty()) continue;
        // Beside the marker, turned inwards near the right and top edges.
        const bool leftwards = m.phi > 100, below = m.psi > 165;
        const double x = area.x(m.phi) + (leftwards ? -5 : 5), y = area.y(m.psi) + (below ? 13 : -5);
        labels += text(x, y, leftwards ? "end" : "", m.label);
    }
    if (labels.empty()) return {};
    return "<g font-size=\"10\" fill=\"#7a0d0f\">\n" + labels + "</g>\n";
}

// Outliers over everything else, their labels included, so that no outlier
// is ever hidden.
std::string markers(const Panel& panel, const PlotArea& area)
{
    std::string s;
    for (const MarkerStyle& style : marker_styles) {
        if (style.evaluation == Evaluation::Outlier) s += outlier_labels(panel, area);
        s += marker_group(panel, area, style);
    }
    return s;
}

std::string panel_svg(const Panel& panel, int index, double left, double top, long density_max)
{
    const PlotArea area{left + panel_left, top + panel_head, plot_size / 360, -180, 180};
    const std::string clip = "plot" + std::to_string(index + 1);
    std::string s = "<g>\n<clipPath id=\"" + clip + "\"><rect" + attr("x", area.x(-180)) +
                    attr("y", area.y(180)) + attr("width", area.size()) + attr("height", area.size()) +
                    "/></clipPath>\n";
    if (density_max == 0) {
        s += region(panel, panel.allowed, area, allowed_fill, allowed_line, clip);
        s += region(panel, panel.favored, area, favored_fill, favored_line, clip);
    } else {
        // The visits fill the plot; the regions stay readable as lines over them.
        s += density_cells(panel.density, area, density_max);
        s += region(panel, panel.allowed, area, "none", allowed_line, clip);
        s += region(panel, panel.favored, area, "none", favored_line, clip);
    }
    s += axes(area);
    s += "<text" + attr("x", area.x(0)) + attr("y", top + panel_head - 9) +
         " text-anchor=\"middle\" font-size=\"14\" font-weight=\"bold\">" + xml_escape(panel.name) +
         "</text>\n";
    s += markers(panel, area);
    return s + "</g>\n";
}

std::string legend(double left, double y, long density_max)
{
    std::string s = "<g font-size=\"11\">\n";
    double x = left;
    const auto swatch = [&](std::string_view fill, std::string_view line, std::string_view name) {
        s += "<rect" + attr("x", x) + attr("y", y - 9) + " width=\"14\" height=\"10\" fill=\"" +
             std::string(fill) + "\" stroke=\"" + std::string(line) + "\" stroke-width=\"0.8\"/>\n";
        s += text(x + 19, y, "", name);
        x += 19 + 7.0 * static_cast<double>(name.size()) + 14;
    };
    const bool density = density_max > 0;
    swatch(density ? "none" : favored_fill, favored_line, "Favored region");
    swatch(density ? "none" : allowed_fill, allowed_line, "Allowed region");
    if (density) {
        double width = 0;
        s += density_scale(x, y, density_max, width);
        x += width;
    }
    for (const MarkerStyle& style : marker_styles) {
        if (density && style.evaluation != Evaluation::Outlier) continue;
        s += "<circle" + attr("cx", x + 4) + attr("cy", y - 4) + " r=\"" + std::string(style.radius) +
             "\" fill=\"" + std::string(style.fill) + "\" stroke=\"#000\" stroke-width=\"0.4\"/>\n";
        s += text(x + 11, y, "", style.name);
        x += 11 + 7.0 * static_cast<double>(style.name.size()) + 14;
    }
    return s + "</g>\n";
}

}  // namespace

std::string render_svg(const Figure& figure)
{
    const int count = static_cast<int>(figure.panels.size());
    const int columns = std::clamp(count, 1, panels_per_row);
    const int rows = std::max(1, (count + panels_per_row - 1) / panels_per_row);
    const double width = 2 * page_pad + columns * panel_width;
    const double height = title_height + rows * panel_height + foot_height;

    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"" + attr("width", width) +
         attr("height", height) + " viewBox=\"0 0 " + num(width) + ' ' + num(height) + "\" font-family=\"" +
         std::string(font) + "\">\n";
    s += "<title>Ramachandran plot of " + xml_escape(figure.title) + "</title>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    s += "<text" + attr("x", width / 2) +
         " y=\"28.0\" text-anchor=\"middle\" font-size=\"18\" font-weight=\"bold\">" +
         xml_escape(figure.title) + "</text>\n";
    s += "<text" + attr("x", width / 2) + " y=\"50.0\" text-anchor=\"middle\" font-size=\"13\">" +
         xml_escape(summary_line(figure.summary)) + "</text>\n";
    // One scale for the whole figure, so that equal colours mean equal visits.
    long density_max = 0;
    for (const Panel& panel : figure.panels) density_max = std::max(density_max, panel.density.max());
    for (int k = 0; k < count; ++k)
        s += panel_svg(figure.panels[static_cast<std::size_t>(k)], k,
                       page_pad + (k % panels_per_row) * panel_width,
                       title_height + (k / panels_per_row) * panel_height, density_max);
    const double foot = title_height + rows * panel_height;
    s += legend(page_pad + panel_left, foot + 14, density_max);
    if (!figure.credit.empty())
        s += "<text" + attr("x", page_pad + panel_left) + attr("y", foot + 34) +
             " font-size=\"10\" fill=\"#555\">" + xml_escape(figure.credit) + "</text>\n";
    return s + "</svg>\n";
}

}  // namespace phipsi::figure
