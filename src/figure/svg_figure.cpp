/*
 * Lays out a figure of Ramachandran panels and writes it as SVG text. The canvas width and font
 * size are solved together from the printed page; then one pass from top to bottom places the
 * title, panels, legend and credit by moving a running y. The result holds positions but no
 * markup, so the same pass serves both the layout query and the renderer, which turns it into
 * elements in painting order. Text is measured with the sizes it is written in, and a page should
 * be checked for a layout problem before its figure is laid out or rendered.
 */
#include "figure/svg_figure.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <string_view>

#include "figure/contour.hpp"
#include "figure/contour_path.hpp"
#include "figure/decimal.hpp"
#include "figure/label_placement.hpp"
#include "figure/plot_area.hpp"
#include "figure/text_width.hpp"
#include "figure/xml_text.hpp"

namespace phipsi::figure {
namespace {

// One page unit per degree: 360 units square for each plot, so that a point
// lands on the page where its angles say without a scale to undo. Text is
// sized in ems of the body font `f`, so the margins grow with it.
constexpr double plot_size = 360, tick = 5;
constexpr int max_columns = 3;
constexpr double mm_per_pt = 25.4 / 72;
constexpr double default_column_mm = 60;

// Relative sizes: nothing is smaller than the body text.
constexpr double title_em = 1.35, heading_em = 1.15, symbol_em = 1.3, line_em = 1.25;

constexpr std::string_view font = "DejaVu Sans, Helvetica, Arial, sans-serif";

// Reference regions as the field's figures show them: allowed pale, favoured
// darker, each with a line around it.
constexpr std::string_view allowed_fill = "#dbe9f7", allowed_line = "#8fb5dc";
constexpr std::string_view favored_fill = "#9cc2e8", favored_line = "#3f7fbf";
constexpr std::string_view label_fill = "#7a0d0f";

struct MarkerStyle {
    Evaluation evaluation;
    std::string_view name, fill;
    double radius;
};
// In the order they are drawn.
constexpr std::array<MarkerStyle, 3> marker_styles{{
    {Evaluation::Favored, "Favored", "#1a1a1a", 2.2},
    {Evaluation::Allowed, "Allowed", "#f0a000", 2.8},
    {Evaluation::Outlier, "OUTLIER", "#d7191c", 3.4},
}};

// The enum's value is the index, so marker_styles has to keep the enum's order as well as the
// drawing order. Changing one without the other would give dots the wrong colour and name.
const MarkerStyle& style_of(Evaluation e) { return marker_styles[static_cast<std::size_t>(e)]; }

std::string num(double v) { return tenths(to_tenths(v)); }

// The size a text is written with, so that it is measured as drawn.
double written(double size) { return static_cast<double>(to_tenths(size)) / 10; }

// The same, never smaller: for a size that is a floor.
double written_up(double size) { return std::ceil(size * 10 - 1e-9) / 10; }

// Starts with a space, so that calls can be chained straight after a tag name or another
// attribute.
std::string attr(std::string_view name, double v)
{
    return std::string(" ") + std::string(name) + "=\"" + num(v) + '"';
}

// Margins of a panel around its plot, as a + b * f.
struct Linear {
    // `a` is in page units and `b` in ems of the body font. With f = 10, page_pad comes to 6 + 0.5
    // * 10 = 11 units.
    double a, b;
    constexpr double at(double f) const { return a + b * f; }
};
// Functions, not constants: the widths are measured, and a constant
// measured at start-up would be a writable global.
Linear margin_left()
{
    // From the plot outwards: the tick, a gap of 0.3 em, the widest tick label, 0.4 em, the psi
    // symbol and 0.3 em. build() places the labels and the symbol with the same gaps, so a change
    // here needs the same change there, or the text runs out of its margin.
    return {tick + 1, 0.3 + text_width("-180", 1) + 0.4 + text_width("\u03C8", symbol_em) + 0.3};
}
// The label 180 is centred on the plot's right edge, so half of it sticks out.
Linear margin_right() { return {4, text_width("180", 1) / 2 + 0.3}; }
constexpr Linear margin_foot{tick + 2, 0.3 + 1.05 + 0.3 + symbol_em * 1.05 + 0.5};
constexpr Linear page_pad{6, 0.5};

int columns_for(const Page& page, int panels)
{
    const int most = std::clamp(panels, 1, max_columns);
    if (page.width_mm <= 0) return most;
    // One column for each full 55 mm, but never more than there are panels to fill: 180 mm gives
    // 3, 120 mm gives 2, and 40 mm would give 0 and is raised to 1.
    return std::clamp(static_cast<int>(page.width_mm / 55), 1, most);
}

double width_mm(const Page& page, int columns)
{
    return page.width_mm > 0 ? page.width_mm : default_column_mm * columns;
}

// The canvas width w solves w = columns * (plot + margins(f)) + 2 * pad(f)
// with f = k * w, k the body size's share of the printed width.
struct Scale {
    double width = 0, font = 0;
};
// Putting f = k * w into the width equation gives f = k * fixed_part / (1 - k * per_font). The
// product k * per_font is the share of the canvas width taken by margins that grow with the font;
// above 0.6 there is no result.
std::optional<Scale> scale_for(const Page& page, int panels)
{
    const int columns = columns_for(page, panels);
    const double k = page.font_pt * mm_per_pt / width_mm(page, columns);
    const double fixed_part = columns * (plot_size + margin_left().a + margin_right().a) + 2 * page_pad.a;
    const double per_font = columns * (margin_left().b + margin_right().b) + 2 * page_pad.b;
    const double rest = 1 - k * per_font;
    // Text taking most of the width leaves no plot worth the name.
    if (rest < 0.4) return std::nullopt;
    // Sizes are written in tenths and the canvas in whole pixels: both
    // rounded up until the text is still at least its size in points.
    double f = k * fixed_part / rest, width = 0;
    // Rounding the width up can push k * width above the f just rounded, which would print the
    // text too small, so f is raised to that value and both are rounded again. As k * per_font is
    // at most 0.6 here, raising f by 1 asks for at most 0.6 more, and the two close in on each
    // other.
    for (int round = 0; round < 16; ++round) {
        f = written_up(f);
        width = std::ceil(fixed_part + per_font * f);
        if (k * width <= f) break;
        f = k * width;
    }
    return Scale{width, f};
}

// `y` is the baseline, not the top. `content` is owned, but `anchor` and `fill` are views and must
// point to literals or constants that outlive the Text.
struct Text {
    double x, y, size;
    bool bold;
    std::string_view anchor;  // "", "middle" or "end"
    std::string content;
    std::string_view fill;
};

Box box_of(const Text& t)
{
    // The anchor says which point of the text x is. For a text 40 wide at x = 100 the box starts
    // at 100 with no anchor, at 80 with "middle" and at 60 with "end".
    const double w = text_width(t.content, t.size, t.bold);
    const double left = t.anchor == "middle" ? t.x - w / 2 : t.anchor == "end" ? t.x - w : t.x;
    return {left, t.y - text_ascent * t.size, w, (text_ascent + text_descent) * t.size};
}

std::string text_svg(const Text& t)
{
    // The size is written in tenths, so callers pass one already rounded by written() or
    // scale_for; otherwise the drawn text would differ from its measured box.
    std::string s = "<text" + attr("x", t.x) + attr("y", t.y);
    if (!t.anchor.empty()) s += " text-anchor=\"" + std::string(t.anchor) + '"';
    s += " font-size=\"" + num(t.size) + '"';
    if (t.bold) s += " font-weight=\"bold\"";
    if (!t.fill.empty()) s += " fill=\"" + std::string(t.fill) + '"';
    return s + '>' + xml_escape(t.content) + "</text>\n";
}

// `whole` must not be zero; summary_line returns before calling this when nothing was counted.
std::string percent(long part, long whole)
{
    return fixed(100.0 * static_cast<double>(part) / static_cast<double>(whole), 2);
}

constexpr char dot_separator[] = " \u00B7 ";

std::string summary_line(const Summary& s)
{
    const long total = s.favored + s.allowed + s.outliers;
    if (total == 0) return "no residue with both phi and psi";
    // Each share is rounded on its own, so they need not add up to 100: one residue of each kind
    // gives 33.33% three times.
    return "Favored " + percent(s.favored, total) + "% (" + std::to_string(s.favored) + ")" + dot_separator +
           "Allowed " + percent(s.allowed, total) + "% (" + std::to_string(s.allowed) + ")" + dot_separator +
           "Outliers " + percent(s.outliers, total) + "% (" + std::to_string(s.outliers) + ")" +
           dot_separator + std::to_string(total) + (total == 1 ? " residue" : " residues");
}

std::string count_line(const Panel& panel, int unlabelled)
{
    // In a density panel the markers may be the outliers alone, so the residues are counted from
    // the histogram instead.
    const long n = panel.density.empty() ? static_cast<long>(panel.markers.size()) : panel.density.total();
    std::string s = n == 0 ? "no residues" : std::to_string(n) + (n == 1 ? " residue" : " residues");
    if (unlabelled > 0)
        s += dot_separator + std::to_string(unlabelled) + (unlabelled == 1 ? " outlier" : " outliers") +
             " not named";
    return s;
}

// Sets lines below one another and leaves `y` at the top of whatever comes next. Each line moves
// it by line_em * size in two parts, down to the baseline before the text and the rest after it:
// three lines of size 10 move it by 37.5. The head heights in build() count on this same advance.
std::vector<Text> stack(std::vector<std::string> lines, double x, double& y, double size, bool bold,
                        std::string_view anchor, std::string_view fill = "")
{
    std::vector<Text> out;
    for (std::string& line : lines) {
        y += text_ascent * size;
        out.push_back({x, y, size, bold, anchor, std::move(line), fill});
        y += (line_em - text_ascent) * size;
    }
    return out;
}

}  // namespace

std::string layout_problem(const Page& page, int panels)
{
    if (scale_for(page, panels)) return {};
    return "a " + fixed(page.font_pt, 1) + " pt font leaves no room for the plots in a " +
           fixed(width_mm(page, columns_for(page, panels)), 1) + " mm wide figure";
}

namespace {

// Kinds 2 to 4 belong to the three marker styles, so this is the next free number. A fourth style
// would take 5 and has to move it.
constexpr int density_kind = 5;

struct Legend {
    std::vector<Text> texts;
    struct Swatch {
        // The left edge of the swatch and the baseline of its name, not the swatch's top corner.
        double x, y;
        int kind;  // 0 favoured region, 1 allowed region, 2.. marker styles, density_kind the scale
        double width = 0;
    };
    std::vector<Swatch> swatches;
};

// Everything but the drawing itself: where each text, plot and label goes.
struct Built {
    // Its panels and the `labels` below run in the figure's panel order, one entry each, so that
    // render_svg can use one index for both.
    Layout layout;
    std::vector<Text> texts;
    std::vector<Placement> labels;
    Legend legend;
    long density_max = 0;  // one scale for the whole figure: equal colours mean equal visits
    double tick_step = 60;
    double label_size = 0;
    bool physical = false;
};

// Computes every position in a single pass. The order matters: `y` runs down the page, labels are
// placed before the panel heads that report how many are missing, and the canvas height is known
// once the credit is set.
Built build(const Figure& figure)
{
    Built b;
    const int count = static_cast<int>(figure.panels.size());
    // When the font does not fit, width and font are both zero here and the layout has no meaning,
    // so callers ask layout_problem first.
    const Scale scale = scale_for(figure.page, count).value_or(Scale{});
    const double f = scale.font;
    const int columns = columns_for(figure.page, count);
    // Rounded up: 4 panels in 3 columns take (4 + 2) / 3 = 2 rows. A figure without panels still
    // gets one row.
    const int rows = std::max(1, (count + columns - 1) / columns);
    b.physical = figure.page.width_mm > 0;
    b.layout.width = scale.width;
    b.layout.font = f;
    // Stays 0 when no panel has visits, which is also how render_svg tells a figure of dots from
    // one of densities.
    for (const Panel& panel : figure.panels) b.density_max = std::max(b.density_max, panel.density.max());
    const bool density = b.density_max > 0;
    const double pad = page_pad.at(f), inner = scale.width - 2 * pad, mid = scale.width / 2;
    // Names a step smaller than the body where that stays above 7 pt: in a
    // crowded panel every unit counts.
    const double label_size = written_up(f * std::max(7 / figure.page.font_pt, 0.875));

    double y = pad;
    for (auto& t : stack(wrap(figure.title, written(title_em * f), true, inner), mid, y,
                         written(title_em * f), true, "middle"))
        b.texts.push_back(std::move(t));
    y += 0.15 * f;
    // Its parts are set apart by two spaces: a line breaks there first.
    if (!figure.rama_z.empty())
        for (auto& t : stack(wrap(figure.rama_z, f, false, inner, "  "), mid, y, f, false, "middle"))
            b.texts.push_back(std::move(t));
    if (!figure.selection.empty())
        for (auto& t :
             stack(wrap(figure.selection, f, false, inner, dot_separator), mid, y, f, false, "middle"))
            b.texts.push_back(std::move(t));
    for (auto& t : stack(wrap(summary_line(figure.summary), f, false, inner, dot_separator), mid, y, f, false,
                         "middle"))
        b.texts.push_back(std::move(t));
    y += 0.5 * f;

    // Labels first: how many found room goes into the panel's head.
    const double panel_width = plot_size + margin_left().at(f) + margin_right().at(f);
    // A heading is centred on its plot and may pass it by the right margin on both sides. The left
    // margin is wider than that, so the headings of neighbouring panels cannot meet.
    const double head_width = plot_size + 2 * margin_right().at(f);
    std::vector<Placement> local;
    std::vector<std::vector<std::string>> headings, counts;
    for (const Panel& p : figure.panels) {
        std::vector<LabelRequest> requests;
        // Positions are relative to the plot's top left corner, with y running down while psi runs
        // up: phi -60, psi -45 becomes x 120, y 225. Favoured and allowed dots go in with an empty
        // name, so that no label is asked for them.
        for (const Marker& m : p.markers)
            requests.push_back({m.phi + 180, 180 - m.psi, style_of(m.evaluation).radius,
                                m.evaluation == Evaluation::Outlier ? m.id : std::string(), m.score});
        local.push_back(place_labels(requests, plot_size, label_size, figure.page.labels));
        // Kept so that labels_svg writes the size the labels were placed with. Before rounding, an
        // 8 pt body gives 7 pt and 12 pt gives 10.5 pt, while 6 pt also gives 7 pt, more than the
        // body.
        b.label_size = label_size;
        headings.push_back(wrap(p.name, written(heading_em * f), true, head_width));
        counts.push_back(wrap(count_line(p, local.back().unlabelled), f, false, head_width, dot_separator));
    }

    const double w180 = text_width("-180", f);
    // The widest label and 0.6 em of air have to fit between two ticks: a label 55 wide at f = 20
    // needs 67 units, so the step is 90. Each of the three steps puts ticks at -180, 0 and 180.
    b.tick_step = w180 + 0.6 * f <= 60 ? 60 : w180 + 0.6 * f <= 90 ? 90 : 180;
    for (int r = 0; r < rows; ++r) {
        // The tallest head of the row is found first and used for all its panels, so that their
        // plots line up even when one name wraps onto more lines.
        double head = 0;
        for (int k = r * columns; k < std::min(count, (r + 1) * columns); ++k)
            head =
                std::max(head, line_em * (written(heading_em * f) * static_cast<double>(headings[k].size()) +
                                          f * static_cast<double>(counts[k].size())));
        head += 0.6 * f;
        for (int k = r * columns; k < std::min(count, (r + 1) * columns); ++k) {
            const auto uk = static_cast<std::size_t>(k);
            const double left = pad + (k % columns) * panel_width;
            PanelLayout pl;
            pl.plot = {left + margin_left().at(f), y + head, plot_size, plot_size};
            // Restarts at the row's top for each panel: a shorter head leaves a gap above its plot
            // instead of moving it.
            double hy = y;
            const double centre = pl.plot.x + plot_size / 2;
            for (auto& t : stack(headings[uk], centre, hy, written(heading_em * f), true, "middle"))
                b.texts.push_back(std::move(t));
            for (auto& t : stack(counts[uk], centre, hy, f, false, "middle")) b.texts.push_back(std::move(t));
            Placement placed = local[uk];
            // place_labels worked from the plot's corner; this shifts the boxes and leaders onto
            // the page. It has to come before the boxes are copied into the layout.
            placed.translate(pl.plot.x, pl.plot.y);
            for (const PlacedLabel& l : placed.labels) pl.labels.push_back(l.box);
            // One dot per marker, skipping none, because marker_group finds the dot of marker k at
            // index k.
            for (const Marker& m : figure.panels[uk].markers)
                pl.dots.push_back(
                    {pl.plot.x + m.phi + 180, pl.plot.y + 180 - m.psi, style_of(m.evaluation).radius});
            pl.unlabelled = placed.unlabelled;
            b.labels.push_back(std::move(placed));
            // Axes: the tick labels and the symbols.
            const double bottom = pl.plot.y + plot_size;
            // Counting in double is exact here, as the steps are whole numbers, so the last tick
            // at 180 is not lost to rounding.
            for (double deg = -180; deg <= 180; deg += b.tick_step) {
                b.texts.push_back({pl.plot.x + deg + 180, bottom + tick + (0.3 + text_ascent) * f, f, false,
                                   "middle", std::to_string(static_cast<int>(deg)), ""});
                // The baseline sits 0.36 em below the tick so that the digits are centred on it.
                b.texts.push_back({pl.plot.x - tick - 0.3 * f, pl.plot.y + 180 - deg + 0.36 * f, f, false,
                                   "end", std::to_string(static_cast<int>(deg)), ""});
            }
            const double symbol = written(symbol_em * f);
            b.texts.push_back({centre, bottom + tick + (0.3 + 1.05 + 0.3 + text_ascent * symbol_em) * f,
                               symbol, false, "middle", "\u03C6", ""});
            b.texts.push_back({pl.plot.x - tick - (0.3 + text_width("-180", 1) + 0.4) * f - symbol / 2,
                               pl.plot.y + 180 + 0.3 * symbol, symbol, false, "middle", "\u03C8", ""});
            b.layout.panels.push_back(std::move(pl));
        }
        y += head + plot_size + margin_foot.at(f);
    }

    // The legend, its items flowed into lines as wide as the page allows.
    const double swatch = 1.2 * f, gap = 0.4 * f, spacing = 1.2 * f;
    struct Item {
        int kind;
        std::string name;
        double swatch;
    };
    std::vector<Item> items{{0, "Favored region", swatch}, {1, "Allowed region", swatch}};
    if (density)
        items.push_back(
            {density_kind, "1 to " + std::to_string(b.density_max) + " per 2\u00B0 bin (log scale)", 6 * f});
    // A density figure explains just the outlier dots. The offset of 2 skips the two region kinds,
    // and legend_svg takes it off again.
    for (std::size_t k = 0; k < marker_styles.size(); ++k)
        if (!density || marker_styles[k].evaluation == Evaluation::Outlier)
            items.push_back({static_cast<int>(k) + 2, std::string(marker_styles[k].name), swatch});
    double x = pad;
    y += text_ascent * f;
    for (Item& it : items) {
        const double item = it.swatch + gap + text_width(it.name, f);
        // The first test keeps an item wider than the whole line from leaving an empty line before
        // it: at the left edge it is placed regardless.
        if (x > pad && x + item > pad + inner) {
            x = pad;
            y += 1.5 * f;
        }
        b.legend.swatches.push_back({x, y, it.kind, it.swatch});
        b.texts.push_back({x + it.swatch + gap, y, f, false, "", std::move(it.name), ""});
        x += item + spacing;
    }
    y += (line_em - text_ascent) * f + 0.3 * f;
    if (!figure.credit.empty())
        for (auto& t : stack(wrap(figure.credit, f, false, inner), pad, y, f, false, "", "#555"))
            b.texts.push_back(std::move(t));
    b.layout.height = std::ceil(y + pad);
    // Done last, when no more texts will be added. Outlier labels are not among them; their boxes
    // are in each panel's layout.
    for (const Text& t : b.texts) b.layout.texts.push_back(box_of(t));
    return b;
}

std::string region(const Panel& panel, double threshold, const PlotArea& area, std::string_view fill,
                   std::string_view line, std::string_view clip)
{
    // A threshold that no contour reaches gives an empty path, and then no element is written. The
    // even-odd rule leaves a contour inside another as a hole, whichever way either of them runs.
    const std::string d = contour_path(trace_contours(panel.grid, threshold), area);
    if (d.empty()) return {};
    return "<path fill=\"" + std::string(fill) + "\" stroke=\"" + std::string(line) +
           "\" stroke-width=\"0.8\" fill-rule=\"evenodd\" clip-path=\"url(#" + std::string(clip) +
           ")\" d=\"" + d + "\"/>\n";
}

// The tick marks are relative strokes of 5 units, the value of `tick`, from which the margins and
// label positions are worked out; the two must stay equal. With the plot at x = 100, the phi tick
// for 60 degrees stands at 340.
std::string frame(const Box& plot, double step)
{
    const double left = plot.x, bottom = plot.y + plot.height;
    std::string ticks;
    for (double deg = -180; deg <= 180; deg += step) {
        // Appended piece by piece: g++ 12 warns wrongly about "literal" + string.
        ticks += 'M';
        ticks += num(left + deg + 180) + ' ' + num(bottom);
        ticks += "v5M";
        ticks += num(left) + ' ' + num(plot.y + 180 - deg);
        ticks += "h-5";
    }
    std::string s = "<rect" + attr("x", left) + attr("y", plot.y) + attr("width", plot.width) +
                    attr("height", plot.height) + " fill=\"none\" stroke=\"#000\"/>\n";
    return s + "<path fill=\"none\" stroke=\"#000\" d=\"" + ticks + "\"/>\n";
}

std::string evaluation_name(Evaluation e) { return std::string(style_of(e).name); }

std::string angle(double degrees) { return fixed(degrees, 1) + "\u00B0"; }

// Draws the markers of one evaluation, so that render_svg can layer the groups by calling it once
// per style. The title element is what a viewer shows on hover.
std::string marker_group(const Panel& panel, const PanelLayout& pl, const MarkerStyle& style)
{
    std::string group;
    for (std::size_t k = 0; k < panel.markers.size(); ++k) {
        const Marker& m = panel.markers[k];
        if (m.evaluation != style.evaluation) continue;
        group += "<circle" + attr("cx", pl.dots[k].x) + attr("cy", pl.dots[k].y) + attr("r", style.radius) +
                 "><title>" + xml_escape(m.id) + ": \u03C6 " + angle(m.phi) + ", \u03C8 " + angle(m.psi) +
                 ", " + evaluation_name(m.evaluation) + " (" + xml_escape(panel.name) +
                 ")</title></circle>\n";
    }
    if (group.empty()) return {};
    return "<g fill=\"" + std::string(style.fill) + "\" stroke=\"#000\" stroke-width=\"0.4\">\n" + group +
           "</g>\n";
}

std::string labels_svg(const Placement& placed, double size)
{
    if (placed.labels.empty()) return {};
    std::string leaders, texts;
    // Leaders are gathered into one path and written before the texts, so that no line crosses
    // over a name.
    for (const PlacedLabel& l : placed.labels) {
        if (l.leader) {
            leaders += 'M';
            leaders += num(l.leader_from.first) + ' ' + num(l.leader_from.second);
            leaders += 'L';
            leaders += num(l.leader_to.first) + ' ' + num(l.leader_to.second);
        }
        // Turns the top of the box back into a baseline, the reverse of box_of, so `size` must be
        // the one the labels were placed with.
        texts += "<text" + attr("x", l.box.x) + attr("y", l.box.y + text_ascent * size) + '>' +
                 xml_escape(l.text) + "</text>\n";
    }
    std::string s;
    if (!leaders.empty())
        s += "<path fill=\"none\" stroke=\"" + std::string(label_fill) + "\" stroke-width=\"0.6\" d=\"" +
             leaders + "\"/>\n";
    return s + "<g font-size=\"" + num(size) + "\" fill=\"" + std::string(label_fill) + "\">\n" + texts +
           "</g>\n";
}

std::string legend_svg(const Legend& legend, double f, bool density)
{
    std::string s;
    for (const Legend::Swatch& w : legend.swatches) {
        if (w.kind == density_kind) {
            s += density_bar(w.x, w.y - 0.75 * f, w.width, 0.8 * f);
        } else if (w.kind < 2) {
            // The swatch reaches from 0.75 em above the baseline to 0.05 em below it, level with
            // the name beside it. Its width of 1.2 em repeats `swatch` in build(), which reserved
            // the room.
            s += "<rect" + attr("x", w.x) + attr("y", w.y - 0.75 * f) + attr("width", 1.2 * f) +
                 attr("height", 0.8 * f) + " fill=\"" +
                 std::string(density       ? "none"
                             : w.kind == 0 ? favored_fill
                                           : allowed_fill) +
                 "\" stroke=\"" + std::string(w.kind == 0 ? favored_line : allowed_line) +
                 "\" stroke-width=\"0.8\"/>\n";
        } else {
            const MarkerStyle& style = marker_styles[static_cast<std::size_t>(w.kind - 2)];
            s += "<circle" + attr("cx", w.x + 0.6 * f) + attr("cy", w.y - 0.35 * f) +
                 attr("r", style.radius) + " fill=\"" + std::string(style.fill) +
                 "\" stroke=\"#000\" stroke-width=\"0.4\"/>\n";
        }
    }
    return s;
}

}  // namespace

Layout layout_of(const Figure& figure) { return build(figure).layout; }

double printed_width_mm(const Page& page, int panels) { return width_mm(page, columns_for(page, panels)); }

std::string render_svg(const Figure& figure)
{
    const Built b = build(figure);
    const double width = b.layout.width, height = b.layout.height;
    std::string size = attr("width", width) + attr("height", height);
    if (b.physical) {
        // Millimetres per canvas unit. A canvas of 1200 by 900 printed 180 mm wide has 0.15 mm a
        // unit and so a height of 135 mm; the viewBox stays in canvas units and the proportions
        // are kept.
        const double mm = figure.page.width_mm / width;
        size =
            " width=\"" + fixed(figure.page.width_mm, 2) + "mm\" height=\"" + fixed(height * mm, 2) + "mm\"";
    }
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"" + size + " viewBox=\"0 0 " + num(width) +
         ' ' + num(height) + "\" font-family=\"" + std::string(font) + "\">\n";
    s += "<title>Ramachandran plot of " + xml_escape(figure.title) +
         (figure.rama_z.empty() ? "" : "  " + xml_escape(figure.rama_z)) + "</title>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    for (std::size_t k = 0; k < figure.panels.size(); ++k) {
        const Panel& panel = figure.panels[k];
        const PanelLayout& pl = b.layout.panels[k];
        const PlotArea area{pl.plot.x, pl.plot.y, plot_size / 360, -180, 180};
        // Ids are shared by the whole SVG document, so each panel needs its own, or its regions
        // would be clipped to another panel's plot.
        const std::string clip = "plot" + std::to_string(k + 1);
        s += "<g>\n<clipPath id=\"" + clip + "\"><rect" + attr("x", pl.plot.x) + attr("y", pl.plot.y) +
             attr("width", plot_size) + attr("height", plot_size) + "/></clipPath>\n";
        if (b.density_max == 0) {
            // Allowed goes first: it is traced at the lower threshold and so surrounds the
            // favoured region, which it would cover if drawn second.
            s += region(panel, panel.allowed, area, allowed_fill, allowed_line, clip);
            s += region(panel, panel.favored, area, favored_fill, favored_line, clip);
        } else {
            // The visits fill the plot; the regions stay readable as lines over them.
            s += density_cells(panel.density, area, b.density_max);
            s += region(panel, panel.allowed, area, "none", allowed_line, clip);
            s += region(panel, panel.favored, area, "none", favored_line, clip);
        }
        s += frame(pl.plot, b.tick_step);
        // Outliers over everything else, their labels included, so that no
        // outlier is ever hidden.
        for (const MarkerStyle& style : marker_styles) {
            if (style.evaluation == Evaluation::Outlier) s += labels_svg(b.labels[k], b.label_size);
            s += marker_group(panel, pl, style);
        }
        s += "</g>\n";
    }
    // Headings, axis labels, legend names and the credit are already in page coordinates, so they
    // need no group of their own.
    for (const Text& t : b.texts) s += text_svg(t);
    s += legend_svg(b.legend, b.layout.font, b.density_max > 0);
    return s + "</svg>\n";
}

}  // namespace phipsi::figure
