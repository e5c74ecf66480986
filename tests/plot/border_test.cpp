#include "plot/border.hpp"
#include "plot/grid.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace phipsi {
namespace {

std::vector<int32_t> cols(float lower, float upper, int32_t ncol = 124)
{
    int32_t list[max_border];
    int32_t n = -1;
    border_columns(lower, upper, ncol, list, n);
    return std::vector<int32_t>(list, list + n);
}

std::vector<int32_t> span(int32_t from, int32_t to)
{
    std::vector<int32_t> v(static_cast<std::size_t>(to - from + 1));
    std::iota(v.begin(), v.end(), from);
    return v;
}

std::vector<int32_t> join(std::initializer_list<std::vector<int32_t>> parts)
{
    std::vector<int32_t> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// Row j of the default 124 x 60 grid covers psi 180 - 6j up to 186 - 6j.
std::vector<int32_t> row(int j) { return cols(180.0f - 6.0f * j, 186.0f - 6.0f * j); }

TEST(Column, EdgesAndMiddleOfTheAxis)
{
    struct Case {
        float phi;
        int32_t ncol, expected;
    };
    const Case cases[] = {
        {-180, 2, 1},
        {0, 2, 1},
        {180, 2, 2},
        {-180, 8, 1},
        {0, 8, 4},
        {180, 8, 8},
        {-180, 124, 1},
        {0, 124, 62},
        {180, 124, 124},
        {-180, 250, 1},
        {0, 250, 125},
        {180, 250, 250},
        {-90, 124, 31},
        // 8 * t + 0.5 lands exactly on a whole number: it belongs to the column above.
        {-157.5f, 8, 1},
        {-112.5f, 8, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(column(c.phi, c.ncol), c.expected) << "phi " << c.phi << ", " << c.ncol << " columns";
}

TEST(Border, DefaultGridRowsAroundTheLowerBridge)
{
    // Row 27 (middle 21): segment 1 at phi -80, segment 11 from 43 to 57,
    // segment 13 cut at psi 21 (phi about -157).
    EXPECT_EQ(row(27), join({{34}, span(77, 82), {8}}));
    // Row 28 (band 12..18): only segment 7, which lies on the band's upper bound.
    EXPECT_EQ(row(28), span(10, 34));
}

TEST(Border, DefaultGridVerticalSegmentsSpanTheirRows)
{
    // Segment 1 (phi -80, psi 77 down to 18) comes first in the table, so
    // when it is hit it heads the list; rows 18..27 have middles 75..21.
    for (int j = 1; j <= 60; ++j) {
        bool seg1 = j >= 18 && j <= 27;
        auto v = row(j);
        EXPECT_EQ(!v.empty() && v.front() == 34, seg1) << "row " << j;
    }
    // Segment 3 (phi -44, psi 180 down to 94) for rows 1..14 (middles 177..99);
    // nothing before it in the table is hit there.
    for (int j = 1; j <= 15; ++j) {
        auto v = row(j);
        EXPECT_EQ(!v.empty() && v.front() == 47, j <= 14) << "row " << j;
    }
}

TEST(Border, DefaultGridBottomRows)
{
    EXPECT_EQ(row(43), std::vector<int32_t>{48});  // segment 2 only
    EXPECT_EQ(row(44), span(1, 48));               // segment 9 at psi -79
    EXPECT_EQ(row(58), std::vector<int32_t>{});
    EXPECT_EQ(row(59), join({{47}, span(1, 47)}));  // segment 4, then 12 at psi -170
    EXPECT_EQ(row(60), std::vector<int32_t>{47});   // segment 4 down to the bottom edge
}

TEST(Border, HorizontalSegmentIsOpenBelowAndClosedAbove)
{
    // Segment 11 lies at psi 21, from column 77 to 82.
    EXPECT_EQ(cols(20, 21), join({{34}, span(77, 82), {8}}));
    EXPECT_EQ(cols(21, 22), (std::vector<int32_t>{34, 82, 77, 8}));  // 5 and 6 start above 21
}

TEST(Border, SlopedAndVerticalSegmentsTakeTheirStartButNotTheirEnd)
{
    // Middle 18: the end of segments 1 and 13; only the horizontals 7 (psi 18)
    // and 11 (psi 21, on the upper bound) remain.
    EXPECT_EQ(cols(15, 21), join({span(10, 34), span(77, 82)}));
    // Middle 77: the start of segments 1 and 14, both at (-80, 77).
    EXPECT_EQ(cols(74, 80), (std::vector<int32_t>{34, 82, 77, 34}));
    // Middle 94: the end of segments 3 and 14, both at (-44, 94); left are
    // 5 (phi 57) and 17 (phi about 50.8).
    EXPECT_EQ(cols(91, 97), (std::vector<int32_t>{82, 79}));
    // Middle 35: the start of segment 13, at the left edge.
    EXPECT_EQ(cols(32, 38), (std::vector<int32_t>{34, 82, 77, 1}));
}

TEST(Border, FewColumnsMergeTheOutlines)
{
    // 8 columns of 45 degrees: every left-hand segment falls into columns 1..3.
    EXPECT_EQ(cols(90, 180, 8), std::vector<int32_t>{3});
    EXPECT_EQ(cols(-90, 0, 8), (std::vector<int32_t>{3, 1, 1, 2, 3, 2, 3, 1, 1}));
    EXPECT_EQ(cols(-180, -90, 8), span(1, 3));
}

}  // namespace
}  // namespace phipsi
