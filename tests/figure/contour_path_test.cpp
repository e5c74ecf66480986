#include "figure/contour_path.hpp"

#include <gtest/gtest.h>

namespace phipsi::figure {
namespace {

// The square -180..180 drawn from (10, 20) on the page, one unit per degree.
const PlotArea area{10, 20, 1, -180, 180};

TEST(ContourPath, RingInPageCoordinatesWithRelativeSteps)
{
    // (-45, -90) is 135 right of the left edge and 270 below the top.
    const std::vector<Ring> rings{{{-45, -90}, {0, -45}, {-45, 0}, {-90, -45}}};
    EXPECT_EQ(contour_path(rings, area), "M145.0 290.0l45.0 -45.0 -45.0 -45.0 -45.0 45.0z");
}

TEST(ContourPath, RoundsEachPointOnceSoStepsDoNotDrift)
{
    // Page x 10.04, 10.16, 10.28 round to 10.0, 10.2, 10.3: steps 0.2 and 0.1,
    // not three steps of 0.1 each.
    const std::vector<Ring> rings{{{-179.96, 0}, {-179.84, 0}, {-179.72, 10}, {-179.96, 10}}};
    EXPECT_EQ(contour_path(rings, area), "M10.0 200.0l0.2 0.0 0.1 -10.0 -0.3 0.0z");
}

TEST(ContourPath, LeavesOutWhatCannotShow)
{
    const Ring inside{{0, 0}, {10, 0}, {10, 10}};
    const Ring beyond_the_edge{{180, 0}, {200, 0}, {200, 10}};  // touches the square only on its edge
    const Ring too_small{{0, 0}, {0.01, 0}, {0.01, 0.01}, {0, 0.01}};
    const Ring straight{{0, 0}, {5, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}};  // (5, 0), (10, 0) on the way
    EXPECT_EQ(contour_path({beyond_the_edge, too_small, Ring{}}, area), "");
    EXPECT_EQ(contour_path({inside, beyond_the_edge, straight}, area),
              "M190.0 200.0l10.0 0.0 0.0 -10.0z M190.0 200.0l20.0 0.0 0.0 -10.0 -20.0 0.0z");
}

}  // namespace
}  // namespace phipsi::figure
