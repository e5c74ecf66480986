// Expected values are worked out by hand from the lines of the bundled tables
// (quoted next to each case), with the bilinear formula
//   v = (1-fx)(1-fy) v(x1,y1) + fx(1-fy) v(x2,y1) + (1-fx)fy v(x1,y2) + fx fy v(x2,y2).
#include "validation/interpolation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace phipsi {
namespace {

double general(double phi, double psi) { return interpolate(top8000_grid(RamaClass::General), phi, psi); }

TEST(Interpolation, AtBinCentresGivesTheTableValue)
{
    // -63.0 -43.0 1.0 / -61.0 -41.0 0.9567866289765165 / 179.0 -179.0 0.0034230091396416297
    EXPECT_DOUBLE_EQ(general(-63, -43), 1.0);
    EXPECT_DOUBLE_EQ(general(-61, -41), 0.9567866289765165);
    EXPECT_DOUBLE_EQ(general(179, -179), 0.0034230091396416297);
    // The same centre reached from outside (-180, 180].
    EXPECT_DOUBLE_EQ(general(179 - 360, -179 + 720), 0.0034230091396416297);
}

TEST(Interpolation, BetweenCentres)
{
    // -63.0 -43.0 1.0               -61.0 -43.0 0.995299720526469
    // -63.0 -41.0 0.9947157178664311 -61.0 -41.0 0.9567866289765165
    // phi -62.5: fx = 0.25; psi -42: fy = 0.5.
    const double expected = 0.75 * 0.5 * 1.0 + 0.25 * 0.5 * 0.995299720526469 +
                            0.75 * 0.5 * 0.9947157178664311 + 0.25 * 0.5 * 0.9567866289765165;
    EXPECT_NEAR(general(-62.5, -42), expected, 1e-15);
    // On an edge between two centres only those two count: phi -63, psi -42.
    EXPECT_NEAR(general(-63, -42), 0.5 * 1.0 + 0.5 * 0.9947157178664311, 1e-15);
}

TEST(Interpolation, AcrossTheWrap)
{
    // -179.0 -179.0 0.005560270487425575   -179.0 179.0 0.007019335197746127
    //  179.0 -179.0 0.0034230091396416297   179.0 179.0 0.004306548647892551
    // phi 180: halfway from 179 to 181 = -179 (fx = 0.5); psi -179.5: from 179
    // (= -181) to -179, fy = 0.75 towards -179.
    const double expected = 0.5 * 0.25 * 0.004306548647892551 + 0.5 * 0.25 * 0.007019335197746127 +
                            0.5 * 0.75 * 0.0034230091396416297 + 0.5 * 0.75 * 0.005560270487425575;
    EXPECT_NEAR(general(180, -179.5), expected, 1e-15);
    EXPECT_NEAR(general(-180, -179.5), expected, 1e-15);
    EXPECT_NEAR(general(180, 180.5), expected, 1e-15);
}

TEST(Interpolation, BinsTheTableLeavesOutAreZero)
{
    // trans-Pro lists -9.0 -65.0 1.5068410584051594E-5 but none of (-9,-67),
    // (-7,-67), (-7,-65); phi -8.5: fx = 0.25; psi -66: fy = 0.5.
    const RamaGrid transpro = top8000_grid(RamaClass::TransPro);
    EXPECT_NEAR(interpolate(transpro, -8.5, -66), 0.75 * 0.5 * 1.5068410584051594E-5, 1e-20);
    // No trans-Pro line has phi 61 or 63.
    EXPECT_EQ(interpolate(transpro, 62, 62), 0.0);
}

TEST(Interpolation, AngleThatIsNotANumberGivesNaN)
{
    EXPECT_TRUE(std::isnan(general(std::nan(""), 0)));
    EXPECT_TRUE(std::isnan(general(0, INFINITY)));
}

}  // namespace
}  // namespace phipsi

namespace phipsi {
namespace {

// phenix's own evaluator at points over the whole plane, every class
// (tests/reference/make_rama_eval_points.py): on the six-digit tables our
// interpolation gives the same numbers.
TEST(Interpolation, AgreesWithPhenixEvaluator)
{
    std::ifstream in(std::string(TEST_DATA_DIR) + "/ramalyze/rama_eval_points.tsv");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);
    int points = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, phi, psi, value;
        std::getline(fields, name, '\t');
        fields >> phi >> psi >> value;
        const auto c = rama_class_named(name);
        ASSERT_TRUE(c) << line;
        const double ours =
            interpolate(top8000_grid(*c, TablePrecision::SixDigits), std::stod(phi), std::stod(psi));
        EXPECT_NEAR(ours, std::stod(value), 1e-15) << line;
        ++points;
    }
    EXPECT_GT(points, 1000);
}

}  // namespace
}  // namespace phipsi
