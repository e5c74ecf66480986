/*
 * Checks how numbers become text in the figure: rounding to fixed decimals, ties, and small
 * negatives that must print as zero without a minus sign.
 */
#include "figure/decimal.hpp"

#include <gtest/gtest.h>

namespace phipsi::figure {
namespace {

TEST(Decimal, FixedDecimalsWithoutNegativeZero)
{
    EXPECT_EQ(fixed(97.5609756, 2), "97.56");
    EXPECT_EQ(fixed(100, 2), "100.00");
    EXPECT_EQ(fixed(1.0 / 3, 1), "0.3");
    EXPECT_EQ(fixed(-0.001, 2), "0.00");
    EXPECT_EQ(fixed(-0.0, 1), "0.0");
    EXPECT_EQ(fixed(-2.25, 1), "-2.2");  // 2.25 is exact: ties go to even
}

TEST(Decimal, Tenths)
{
    // Ties here go away from zero: -12.25 gives -12.3, while fixed above turns -2.25 into -2.2.
    const struct {
        double v;
        std::string text;
    } cases[] = {{0, "0.0"},      {12.34, "12.3"}, {12.35, "12.4"},   {-0.04, "0.0"},
                 {-0.05, "-0.1"}, {-0.5, "-0.5"},  {-12.25, "-12.3"}, {1234.56, "1234.6"}};
    for (const auto& c : cases) EXPECT_EQ(tenths(to_tenths(c.v)), c.text) << c.v;
}

}  // namespace
}  // namespace phipsi::figure
