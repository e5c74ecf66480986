/*
 * Checks that tally counts the evaluations by kind and that percent relates a count to the total,
 * an empty input included.
 */
#include "validation/tally.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace phipsi {
namespace {

TEST(Tally, CountsWhatItIsFed)
{
    using enum Evaluation;
    // The kinds are interleaved and their counts differ, so swapped counters would show: 5 of 8 is
    // 62.5 percent, 2 of 8 is 25.
    const std::vector<Evaluation> fed = {Favored, Outlier, Favored, Allowed,
                                         Favored, Favored, Outlier, Favored};
    const Tally t = tally(fed);
    EXPECT_EQ(t.favored, 5);
    EXPECT_EQ(t.allowed, 1);
    EXPECT_EQ(t.outliers, 2);
    EXPECT_EQ(t.total(), 8);
    EXPECT_DOUBLE_EQ(t.percent(t.favored), 62.5);
    EXPECT_DOUBLE_EQ(t.percent(t.outliers), 25.0);

    const Tally none = tally({});
    EXPECT_EQ(none.total(), 0);
    EXPECT_EQ(none.percent(none.favored), 0.0);  // not NaN: "0.00%" in every summary
}

}  // namespace
}  // namespace phipsi
