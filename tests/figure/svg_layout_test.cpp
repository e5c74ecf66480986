// Any number of panels at any printed width: every text inside the canvas
// and no text under 7 points, by the layout's own boxes and as two renderers
// draw it (librsvg and headless Chromium), with the canvas enlarged so that
// text spilling over its edge would show.
#include "figure/svg_figure.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "figure/rama_figure.hpp"
#include "structure/read_backbone.hpp"
#include "support/files.hpp"
#include "support/layout_checks.hpp"
#include "support/png.hpp"
#include "support/shell_run.hpp"

namespace phipsi {
namespace {

using figure::Figure;

// Real panels (1LCD, three models: names carry their model) under a title
// longer than any line, so that everything must wrap somewhere.
Figure sample(int panels, double width_mm, double font_pt)
{
    static const BackboneFile file = read_backbone(TEST_DATA_DIR "/1LCD.pdb", {});
    Figure f = rama_figure("a_structure_file_with_a_rather_long_name_from_a_survey_of_the_archive_1LCD.pdb",
                           file.rows);
    f.selection = "all models \u00B7 chains A,B,C,D,E,F,G,H \u00B7 residues 1 to 51";
    f.rama_z = "Rama-Z of model 1 (of 3): -1.44 (0.57)  good  (194 residues; Sobolev et al. 2020)";
    f.panels.resize(static_cast<std::size_t>(panels));
    f.page.width_mm = width_mm;
    f.page.font_pt = font_pt;
    return f;
}

struct Case {
    int panels;
    double width_mm, font_pt;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (int panels : {1, 2, 3, 6})
        for (double mm : {60.0, 85.0, 120.0, 180.0, 250.0, 400.0}) all.push_back({panels, mm, 8});
    all.push_back({6, 60, 7});
    all.push_back({6, 180, 14});
    all.push_back({1, 400, 24});
    return all;
}

std::string name(const Case& c)
{
    return std::to_string(c.panels) + " panels, " + std::to_string(static_cast<int>(c.width_mm)) + " mm, " +
           std::to_string(static_cast<int>(c.font_pt)) + " pt";
}

TEST(SvgLayout, EveryTextInsideTheCanvasAndAtLeastSevenPoints)
{
    for (const Case& c : cases()) {
        const Figure f = sample(c.panels, c.width_mm, c.font_pt);
        ASSERT_EQ(figure::layout_problem(f.page, c.panels), "") << name(c);
        const figure::Layout layout = figure::layout_of(f);
        const figure::Box canvas{0, 0, layout.width, layout.height};
        for (const figure::Box& t : layout.texts)
            EXPECT_TRUE(test::within(t, canvas)) << name(c) << test::show(t);
        // The head's lines (title, Rama-Z, selection, summary) stack without touching.
        const auto centred = [&](const figure::Box& t) {
            return std::abs(t.x + t.width / 2 - layout.width / 2) < 1e-6;
        };
        std::size_t head = 0;
        while (head < layout.texts.size() && centred(layout.texts[head])) ++head;
        EXPECT_GE(head, 4u) << name(c);
        for (std::size_t a = 0; a + 1 < head; ++a)
            EXPECT_LE(layout.texts[a].y + layout.texts[a].height, layout.texts[a + 1].y + 1e-9)
                << name(c) << test::show(layout.texts[a]) << test::show(layout.texts[a + 1]);
        for (const figure::PanelLayout& p : layout.panels) {
            EXPECT_TRUE(test::within(p.plot, canvas)) << name(c);
            EXPECT_EQ(test::label_fault(p.plot, p.dots, p.labels), "") << name(c);
        }
        // The sizes written, at the printed width: none below 7 points.
        const std::string svg = figure::render_svg(f);
        const double pt_per_unit = c.width_mm / layout.width / (25.4 / 72);
        const std::regex size(R"re(font-size="([\d.]+)")re");
        int sizes = 0;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), size); it != std::sregex_iterator();
             ++it, ++sizes)
            EXPECT_GE(std::stod((*it)[1]) * pt_per_unit, 6.99) << name(c) << ": " << (*it)[0];
        EXPECT_GT(sizes, 5);
        // Its printed width is what was asked for.
        char width[32];
        std::snprintf(width, sizeof width, "width=\"%.2fmm\"", c.width_mm);
        EXPECT_NE(svg.find(width), std::string::npos) << name(c);
    }
    // A font too large for the width is refused, not squeezed.
    EXPECT_NE(figure::layout_problem({60, 24, 20}, 6), "");
}

// The figure with a margin of `pad` units all round and no page colour of
// its own, so that a renderer shows what falls outside the canvas.
constexpr int pad = 40;

std::string with_margin(std::string svg, double width, double height)
{
    const std::string w = std::to_string(static_cast<int>(width) + 2 * pad);
    const std::string h = std::to_string(static_cast<int>(height) + 2 * pad);
    svg = std::regex_replace(svg, std::regex(R"re( width="[\d.]+mm" height="[\d.]+mm" viewBox="[^"]*")re"),
                             " width=\"" + w + "\" height=\"" + h + "\" viewBox=\"" + std::to_string(-pad) +
                                 ' ' + std::to_string(-pad) + ' ' + w + ' ' + h + "\" overflow=\"visible\"",
                             std::regex_constants::format_first_only);
    const std::string page = "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    svg.erase(svg.find(page), page.size());
    return svg;
}

// Pixels that are not white outside the canvas, and whether the canvas
// holds anything at all: the figure drawn with its margin at (x0, y0).
void check_margin(const test::Image& img, int x0, int y0, double width, double height,
                  const std::string& what)
{
    ASSERT_GE(img.width, x0 + static_cast<int>(width) + 2 * pad) << what;
    ASSERT_GE(img.height, y0 + static_cast<int>(height) + 2 * pad) << what;
    int spilled = 0, inked = 0;
    for (int y = 0; y < static_cast<int>(height) + 2 * pad; ++y)
        for (int x = 0; x < static_cast<int>(width) + 2 * pad; ++x) {
            const test::Rgb p = img.at(x0 + x, y0 + y);
            const bool ink = p.r < 200 || p.g < 200 || p.b < 200;
            const bool outside = x < pad || y < pad || x >= pad + width || y >= pad + height;
            if (ink && outside) ++spilled;
            if (ink && !outside) ++inked;
        }
    EXPECT_EQ(spilled, 0) << what;
    EXPECT_GT(inked, 1000) << what;
}

TEST(SvgLayout, RsvgDrawsNothingOutsideTheCanvas)
{
    test::TempDir tmp;
    std::vector<Case> some;
    for (const Case& c : cases())
        if (c.width_mm == 60 || c.width_mm == 180 || c.width_mm == 400) some.push_back(c);
    for (const Case& c : some) {
        const Figure f = sample(c.panels, c.width_mm, c.font_pt);
        const figure::Layout layout = figure::layout_of(f);
        const std::string svg = tmp / "f.svg", png = tmp / "f.png";
        test::write_file(svg, with_margin(figure::render_svg(f), layout.width, layout.height));
        const auto r = test::shell("rsvg-convert -b white -o " + test::quoted(png) + " " + test::quoted(svg));
        ASSERT_EQ(r.status, 0) << r.err;
        check_margin(test::read_png(png), 0, 0, layout.width, layout.height, name(c));
    }
}

// One page holds several figures one under the other: one browser start.
TEST(SvgLayout, ChromiumDrawsNothingOutsideTheCanvas)
{
    test::TempDir tmp;
    std::string html = "<!DOCTYPE html><html><body style=\"margin:0;background:#fff\">\n";
    struct Placed {
        Case c;
        int top;
        figure::Layout layout;
    };
    std::vector<Placed> placed;
    int top = 0, widest = 0;
    for (const Case& c : {Case{1, 60, 8}, Case{6, 60, 8}, Case{2, 400, 8}, Case{6, 400, 8}}) {
        const Figure f = sample(c.panels, c.width_mm, c.font_pt);
        const figure::Layout layout = figure::layout_of(f);
        const std::string file = "f" + std::to_string(placed.size()) + ".svg";
        test::write_file(tmp / file, with_margin(figure::render_svg(f), layout.width, layout.height));
        const int w = static_cast<int>(layout.width) + 2 * pad, h = static_cast<int>(layout.height) + 2 * pad;
        html += "<img src=\"" + file + "\" style=\"position:absolute;left:0;top:" + std::to_string(top) +
                "px;width:" + std::to_string(w) + "px;height:" + std::to_string(h) + "px\">\n";
        placed.push_back({c, top, layout});
        top += h;
        widest = std::max(widest, w);
    }
    test::write_file(tmp / "page.html", html + "</body></html>\n");
    const std::string png = tmp / "page.png";
    const auto r = test::shell(
        "timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
        "--disable-background-networking --disable-component-update --disable-sync --hide-scrollbars "
        "--user-data-dir=" +
        test::quoted(tmp / "profile") + " --screenshot=" + test::quoted(png) +
        " --window-size=" + std::to_string(widest) + "," + std::to_string(top) + " " +
        test::quoted("file://" + tmp / "page.html"));
    ASSERT_EQ(r.status, 0) << r.err;
    const test::Image img = test::read_png(png);
    for (const Placed& p : placed) check_margin(img, 0, p.top, p.layout.width, p.layout.height, name(p.c));
}

}  // namespace
}  // namespace phipsi
