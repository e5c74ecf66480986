#include "figure/svg_figure.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace phipsi::figure {
namespace {

// A class whose one favoured peak sits at (-45, -45), with an allowed ring
// around it: 4 samples a turn, as in the contour tests.
PeriodicGrid peak()
{
    std::vector<double> v(16, 0.001);
    v[5] = 0.1;
    return {4, -135, 90, v};
}

Panel panel(std::string name, std::vector<Marker> markers = {})
{
    return {std::move(name), peak(), 0.02, 0.0005, std::move(markers)};
}

std::vector<std::string> all(const std::string& s, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

struct Square {
    double x, y, size;
};

// The plot squares, from the clip rectangles that bound each panel's regions.
std::vector<Square> squares(const std::string& svg)
{
    std::vector<Square> out;
    const std::regex re(
        R"re(<clipPath id="plot\d+"><rect x="([-\d.]+)" y="([-\d.]+)" width="([\d.]+)" height="([\d.]+)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it) {
        EXPECT_EQ((*it)[3].str(), (*it)[4].str());
        out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
    }
    return out;
}

TEST(SvgFigure, DocumentFrameTitleAndSummary)
{
    Figure f;
    f.title = "R&D <1hpv>.pdb";
    f.summary = {97, 2, 1};
    f.panels.push_back(panel("General"));
    f.credit = "Regions: reference data";
    f.page.width_mm = 300;  // room for the summary on one line
    const std::string svg = render_svg(f);
    EXPECT_EQ(
        svg.rfind(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"",
            0),
        0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_NE(svg.find(">R&amp;D &lt;1hpv&gt;.pdb</text>"), std::string::npos);
    EXPECT_NE(
        svg.find(
            ">Favored 97.00% (97) \u00B7 Allowed 2.00% (2) \u00B7 Outliers 1.00% (1) \u00B7 100 residues</text>"),
        std::string::npos);
    EXPECT_NE(svg.find(">Regions: reference data</text>"), std::string::npos);
    EXPECT_EQ(svg.find("R&D"), std::string::npos);  // never unescaped

    f.summary = {1, 1, 1};
    EXPECT_NE(
        render_svg(f).find(
            "Favored 33.33% (1) \u00B7 Allowed 33.33% (1) \u00B7 Outliers 33.33% (1) \u00B7 3 residues"),
        std::string::npos);
    f.summary = {};
    EXPECT_NE(render_svg(f).find(">no residue with both phi and psi</text>"), std::string::npos);
}

TEST(SvgFigure, SixPanelsInTheFieldsOrderThreeToARow)
{
    Figure f;
    const std::vector<std::string> names{"General", "Glycine", "trans-Pro", "cis-Pro", "pre-Pro", "Ile/Val"};
    for (const auto& n : names) f.panels.push_back(panel(n));
    const std::string svg = render_svg(f);
    EXPECT_EQ(all(svg, R"re(font-size="[\d.]+" font-weight="bold">([^<]*)</text>)re"), names);
    const auto sq = squares(svg);
    ASSERT_EQ(sq.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(sq[k].size, 360) << k;
        EXPECT_EQ(sq[k].y, sq[k / 3 * 3].y) << k;  // a row shares its top
        EXPECT_EQ(sq[k].x, sq[k % 3].x) << k;      // a column its left side
    }
    EXPECT_GT(sq[1].x, sq[0].x + 360);
    EXPECT_GT(sq[3].y, sq[0].y + 360);
    // Each axis: -180 to 180 every 90 degrees at the default size, labelled φ and ψ.
    EXPECT_EQ(all(svg, R"re(text-anchor="middle" font-size="[\d.]+">(-?\d+)</text>)re").size(), 6u * 5);
    EXPECT_EQ(all(svg, R"re(text-anchor="end" font-size="[\d.]+">(-?\d+)</text>)re").size(), 6u * 5);
    EXPECT_EQ(all(svg, "(\u03C6)</text>").size(), 6u);
    EXPECT_EQ(all(svg, "(\u03C8)</text>").size(), 6u);

    Figure single;
    single.panels = {panel("Glycine")};
    const std::string one = render_svg(single);
    EXPECT_EQ(squares(one).size(), 1u);
    EXPECT_LT(one.size(), svg.size());
}

TEST(SvgFigure, RegionsFilledEvenOddClippedToTheirPanelAllowedUnderFavoured)
{
    Figure f;
    f.panels = {panel("General"), panel("Glycine")};
    f.panels[1].grid.values.assign(16, 0);  // nothing allowed in this class
    const std::string svg = render_svg(f);
    const auto fills = all(
        svg,
        R"re(<path fill="(#[0-9a-f]+)" stroke="#[0-9a-f]+" stroke-width="0.8" fill-rule="evenodd" clip-path="url\(#plot1\)")re");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_NE(fills[0], fills[1]);
    EXPECT_EQ(svg.find("clip-path=\"url(#plot2)\""), std::string::npos);
    // With one unit per degree the favoured diamond around (-45, -45) has
    // corners 40.5 degrees from the peak: 0.02 lies (0.1 - 0.02) / (0.1 - 0.001)
    // of the way to the next sample, 90 degrees on.
    const auto sq = squares(svg)[0];
    const double reach = 90 * (0.1 - 0.02) / (0.1 - 0.001);
    const auto favoured = all(svg, R"re(clip-path="url\(#plot1\)" d="(M[^"]*)")re");
    ASSERT_EQ(favoured.size(), 2u);
    const std::regex start(R"re(M([-\d.]+) ([-\d.]+)l)re");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(favoured[1], m, start));
    EXPECT_NEAR(std::stod(m[1]), sq.x + 135, 0.05);  // the bottom corner first
    EXPECT_NEAR(std::stod(m[2]), sq.y + 225 + reach, 0.05);
}

TEST(SvgFigure, MarkersWhereTheirAnglesSayOutliersOnTopAndLabelled)
{
    Figure f;
    f.panels.push_back(panel("General", {{-60, -45, Evaluation::Outlier, "A 25 <X>", 0.0001},
                                         {-120, 130, Evaluation::Favored, "A 26 ALA"},
                                         {170, 175, Evaluation::Outlier, "B 1 GLY", 0.0002},
                                         {60, 40, Evaluation::Allowed, "A 27 ASN"}}));
    const std::string svg = render_svg(f);
    const Square sq = squares(svg)[0];
    const auto circles = all(svg, R"re(<circle (cx="[^"]*" cy="[^"]*") r="[\d.]+"><title>)re");
    const auto at = [&](double phi, double psi) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "cx=\"%.1f\" cy=\"%.1f\"", sq.x + (phi + 180), sq.y + (180 - psi));
        return std::string(buf);
    };
    // Favoured first, then allowed, then both outliers in their order.
    EXPECT_EQ(circles, (std::vector<std::string>{at(-120, 130), at(60, 40), at(-60, -45), at(170, 175)}));
    const auto groups = all(svg, R"re(<g fill="(#[0-9a-f]+)" stroke="#000" stroke-width="0.4">)re");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_NE(groups[0], groups[2]);
    EXPECT_NE(groups[1], groups[2]);
    // Outliers are named; every dot tells on hover what it is.
    EXPECT_NE(svg.find(">A 25 &lt;X&gt;</text>"), std::string::npos);
    EXPECT_NE(svg.find(">B 1 GLY</text>"), std::string::npos);
    EXPECT_EQ(svg.find("A 26 ALA</text>"), std::string::npos);
    EXPECT_NE(svg.find("<title>A 26 ALA: \u03C6 -120.0\u00B0, \u03C8 130.0\u00B0, Favored (General)</title>"),
              std::string::npos);
    EXPECT_NE(svg.find("<title>A 27 ASN: \u03C6 60.0\u00B0, \u03C8 40.0\u00B0, Allowed (General)</title>"),
              std::string::npos);
    EXPECT_NE(
        svg.find("<title>A 25 &lt;X&gt;: \u03C6 -60.0\u00B0, \u03C8 -45.0\u00B0, OUTLIER (General)</title>"),
        std::string::npos);
    // Near the top right corner the label goes inwards, to stay in the plot.
    const PanelLayout pl = layout_of(f).panels[0];
    ASSERT_EQ(pl.labels.size(), 2u);
    for (const Box& b : pl.labels) {
        EXPECT_GE(b.x, sq.x);
        EXPECT_GE(b.y, sq.y);
        EXPECT_LE(b.x + b.width, sq.x + 360);
        EXPECT_LE(b.y + b.height, sq.y + 360);
    }
}

}  // namespace
}  // namespace phipsi::figure
