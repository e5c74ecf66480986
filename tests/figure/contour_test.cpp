#include "figure/contour.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/even_odd.hpp"

namespace phipsi::figure {
namespace {

// Four samples a turn, 90 degrees apart, centred like the reference tables:
// -135, -45, 45, 135; one period is the square -180..180.
PeriodicGrid four(std::vector<double> values) { return {4, -135, 90, std::move(values)}; }

// values[j * 4 + i]: all `fill` except the given samples.
PeriodicGrid four_with(double fill, std::initializer_list<std::pair<int, double>> samples)
{
    std::vector<double> v(16, fill);
    for (auto [index, value] : samples) v[static_cast<std::size_t>(index)] = value;
    return four(v);
}

double signed_area(const Ring& r)
{
    double twice = 0;
    for (std::size_t k = 0; k < r.size(); ++k) {
        const Point& p = r[k];
        const Point& q = r[(k + 1) % r.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return twice / 2;
}

bool filled(const std::vector<Ring>& rings, Point p) { return test::even_odd_inside(rings, p); }

TEST(Contour, SinglePeakIsADiamondAroundIt)
{
    // The peak at (-45, -45); every edge from it crosses 0.5 half way.
    const auto rings = trace_contours(four_with(0, {{5, 1}}), 0.5);
    ASSERT_EQ(rings.size(), 1u);
    const Ring expected{{-45, -90}, {0, -45}, {-45, 0}, {-90, -45}};
    EXPECT_EQ(rings[0], expected);
    EXPECT_DOUBLE_EQ(signed_area(rings[0]), 2 * 45 * 45);  // counter-clockwise: region on the left
}

TEST(Contour, CrossingsFollowTheValuesLinearly)
{
    // Peak 1 at (-45, -45), 0.5 to its right, 0 elsewhere; threshold 0.75.
    // From 1 to 0.5 it lies half way (phi 0), from 1 to 0 a quarter of the
    // way (22.5 degrees from the peak).
    const auto rings = trace_contours(four_with(0, {{5, 1}, {6, 0.5}}), 0.75);
    ASSERT_EQ(rings.size(), 1u);
    const Ring expected{{-45, -67.5}, {0, -45}, {-45, -22.5}, {-67.5, -45}};
    EXPECT_EQ(rings[0], expected);
}

TEST(Contour, RegionAcrossTheWrapIsDrawnOnBothSides)
{
    // The peak at (135, -45), threshold 0.25: the diamond reaches 67.5 to each
    // side, up to phi 202.5, which is -157.5 one turn on. The sample repeated
    // at phi -225 carries the other half; its left corner meets the frame
    // half way between -225 and -315.
    const auto rings = trace_contours(four_with(0, {{7, 1}}), 0.25);
    ASSERT_EQ(rings.size(), 2u);
    const Ring repeated{{-225, -112.5}, {-157.5, -45}, {-225, 22.5}, {-270, -45}};
    const Ring own{{135, -112.5}, {202.5, -45}, {135, 22.5}, {67.5, -45}};
    EXPECT_EQ(rings[0], repeated);
    EXPECT_EQ(rings[1], own);
    EXPECT_TRUE(filled(rings, {-170, -45}));
    EXPECT_TRUE(filled(rings, {170, -45}));
    EXPECT_FALSE(filled(rings, {-150, -45}));
    EXPECT_FALSE(filled(rings, {60, -45}));
    // Just right of the left edge, the region is what lies one turn further
    // right, past the right edge.
    for (double phi : {-179.0, -170.0, -160.0})
        for (double psi = -120; psi <= 30; psi += 5)
            EXPECT_EQ(filled(rings, {phi, psi}), filled(rings, {phi + 360, psi})) << phi << ' ' << psi;
}

TEST(Contour, HoleRunsTheOtherWayAndEvenOddLeavesItEmpty)
{
    // Everything high but (-45, -45): the region is the whole torus less a
    // diamond, bounded in the unrolled grid by the frame.
    const auto rings = trace_contours(four_with(1, {{5, 0}}), 0.5);
    ASSERT_EQ(rings.size(), 2u);
    const Ring* hole = nullptr;
    for (const Ring& r : rings)
        if (signed_area(r) < 0) hole = &r;
    ASSERT_NE(hole, nullptr);
    EXPECT_DOUBLE_EQ(signed_area(*hole), -2 * 45 * 45);
    EXPECT_FALSE(filled(rings, {-45, -45}));
    EXPECT_TRUE(filled(rings, {-45, -100}));
    EXPECT_TRUE(filled(rings, {179, 179}));
    EXPECT_TRUE(filled(rings, {-179, -179}));
}

TEST(Contour, SaddleFollowsTheCentreOfTheCell)
{
    // Highs at (-45, -45) and (45, 45), lows at the other corners of the cell
    // between them: its centre is 0.5 on the bilinear surface.
    const auto grid = four_with(0, {{5, 1}, {10, 1}});
    EXPECT_EQ(trace_contours(grid, 0.4).size(), 1u);  // centre 0.5 >= 0.4: one region through it
    EXPECT_EQ(trace_contours(grid, 0.6).size(), 2u);  // centre below: two separate peaks
    EXPECT_TRUE(filled(trace_contours(grid, 0.4), {0, 0}));
    EXPECT_FALSE(filled(trace_contours(grid, 0.6), {0, 0}));
}

TEST(Contour, ThresholdIsInclusiveAndFlatGridsHaveNoLines)
{
    // A sample equal to the threshold belongs to the region.
    const auto rings = trace_contours(four_with(0, {{5, 0.5}}), 0.5);
    ASSERT_EQ(rings.size(), 1u);
    for (const Point& p : rings[0]) EXPECT_EQ(p, (Point{-45, -45}));  // shrunk to the sample itself
    EXPECT_TRUE(trace_contours(four_with(0, {}), 0.5).empty());
    EXPECT_TRUE(trace_contours(PeriodicGrid{}, 0.5).empty());
}

TEST(Contour, EvenOddFillMatchesEverySampleOfAnIrregularGrid)
{
    // A grid with no pattern: the filled area must hold exactly the samples at
    // or above the threshold, seams included, and the centre of every saddle
    // cell on the side its bilinear value says.
    const int n = 12;
    std::vector<double> v(n * n);
    std::uint32_t seed = 12345;
    for (double& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    }
    const PeriodicGrid grid{n, -165, 30, v};
    for (double threshold : {0.3, 0.5, 0.8}) {
        const auto rings = trace_contours(grid, threshold);
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const Point p{-165.0 + 30 * i, -165.0 + 30 * j};
                EXPECT_EQ(filled(rings, p), grid.at(i, j) >= threshold) << p.x << ' ' << p.y;
                const double c[4] = {grid.at(i, j), grid.at(i + 1, j), grid.at(i + 1, j + 1),
                                     grid.at(i, j + 1)};
                const bool saddle = (c[0] >= threshold) == (c[2] >= threshold) &&
                                    (c[1] >= threshold) == (c[3] >= threshold) &&
                                    (c[0] >= threshold) != (c[1] >= threshold);
                if (saddle) {
                    EXPECT_EQ(filled(rings, {p.x + 15, p.y + 15}),
                              (c[0] + c[1] + c[2] + c[3]) / 4 >= threshold)
                        << "saddle at " << p.x << ' ' << p.y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace phipsi::figure
