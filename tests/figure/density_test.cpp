#include "figure/density.hpp"

#include <cmath>
#include <regex>

#include <gtest/gtest.h>

#include "figure/svg_figure.hpp"

namespace phipsi::figure {
namespace {

TEST(Density, TwoDegreeBinsFromMinus180WithPlus180InTheLast)
{
    Density d;
    EXPECT_TRUE(d.empty());
    d.add(-180, -180);       // bin (0, 0)
    d.add(-178.5, -180);     // still (0, 0)
    d.add(180, 180);         // the last bin, not past it
    d.add(-177.9, 0.5);      // phi bin 1, psi bin 90
    d.add(std::nan(""), 0);  // not drawn, never out of range
    ASSERT_EQ(d.counts.size(), static_cast<std::size_t>(density_bins * density_bins));
    EXPECT_EQ(d.counts[0], 2);
    EXPECT_EQ(d.counts[density_bins * density_bins - 1], 1);
    EXPECT_EQ(d.counts[90 * density_bins + 1], 1);
    EXPECT_EQ(d.max(), 2);
}

// The fill colours of the cells, in order of the paths.
std::vector<std::string> fills(const std::string& svg)
{
    std::vector<std::string> out;
    const std::regex re("<path fill=\"(#[0-9a-f]{6})\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str());
    return out;
}

TEST(Density, LogScaleOneVisitLightestTheBusiestDarkestEqualNeighboursMerged)
{
    Density d;
    for (int i = 0; i < 1000; ++i) d.add(-63, -41);  // the busiest bin
    d.add(-61, -41);                                 // its neighbour, visited once
    d.add(-59, -41);                                 // and the next, once: merged with it
    d.add(60, 60);                                   // alone, once
    const PlotArea area{0, 0, 1, -180, 180};
    const std::string svg = density_cells(d, area, d.max());
    const auto colours = fills(svg);
    ASSERT_EQ(colours.size(), 2u) << svg;  // two levels: 1 and 1000
    EXPECT_EQ(colours[0], "#fde725");      // one visit: the light end of the scale
    EXPECT_EQ(colours[1], "#440154");      // the maximum: the dark end
    // Row psi -42..-40 is 220 units from the top; the two single visits are
    // one rectangle 4 units wide from phi -62.
    EXPECT_NE(svg.find("M118.0 220.0h4.0v2.0h-4.0z"), std::string::npos) << svg;
    EXPECT_NE(svg.find("M116.0 220.0h2.0v2.0h-2.0z"), std::string::npos) << svg;
}

TEST(Density, AFigureWithDensityOutlinesItsRegionsAndShowsItsScale)
{
    Panel p{"General", {2, -90, 180, {0.5, 0.001, 0.001, 0.001}}, 0.02, 0.0005, {}};
    p.density.add(-90, -90);
    for (int i = 0; i < 9; ++i) p.density.add(90, 90);
    Figure f;
    f.title = "ens";
    f.panels = {p};
    const std::string svg = render_svg(f);
    EXPECT_NE(svg.find("1 to 9 per 2\u00B0 bin (log scale)"), std::string::npos);
    EXPECT_EQ(svg.find("fill=\"#9cc2e8\" stroke"), std::string::npos);  // no filled favoured region
    EXPECT_NE(svg.find("fill=\"none\" stroke=\"#3f7fbf\""), std::string::npos);
    EXPECT_NE(svg.find(">10 residues</text>"), std::string::npos);  // every visit counted
}

}  // namespace
}  // namespace phipsi::figure
