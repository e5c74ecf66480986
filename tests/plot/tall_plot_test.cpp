// The grid rows drawn from residues sorted into rows once (draw_rows) against
// the plain scan of every residue for every row (scan_rows): the same bytes,
// on random residue sets full of band edges and on row
// counts large enough that float(j) rounds.
#include "plot/grid.hpp"

#include "support/residues.hpp"
#include "support/scan_rows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace phipsi {
namespace {

Grid grid(int32_t ncol, int64_t nrow, int32_t mode, int32_t noglycine)
{
    PlotChoices c;
    c.columns = ncol;
    c.rows = nrow;
    c.mode = mode == 2 ? SymbolMode::single_symbol : SymbolMode::one_letter_code;
    c.keep_glycine = noglycine == 0;
    return make_grid(c);
}

bool inband(const Grid& g, int64_t j, float psi)
{
    float lower, upper;
    band(g, j, lower, upper);
    return lower <= psi && psi < upper;
}

// A psi value that tests the row bands hardest: mostly a band bound of some
// row or its float neighbour, else anything in range, an end, or no angle.
float pickpsi(std::mt19937_64& rnd, const Grid& g)
{
    std::uniform_int_distribution<int64_t> row(1, g.nrow);
    float lower, upper;
    band(g, row(rnd), lower, upper);
    const float inf = std::numeric_limits<float>::infinity();
    switch (rnd() % 10) {
    case 0: return lower;
    case 1: return upper;
    case 2: return std::nextafter(lower, -inf);
    case 3: return std::nextafter(upper, -inf);
    case 4: return std::nextafter(lower, inf);
    case 5: return (rnd() & 1) ? 180.0f : -180.0f;
    case 6: {
        const float odd[] = {
            2000.0f, 1000.0f, 180.00002f, -180.00002f, std::numeric_limits<float>::quiet_NaN(), 0.0f, -0.0f};
        return odd[rnd() % 7];
    }
    default: return std::uniform_real_distribution<float>(-180.0f, 180.0f)(rnd);
    }
}

float pickphi(std::mt19937_64& rnd)
{
    switch (rnd() % 8) {
    case 0: return (rnd() & 1) ? 180.0f : -180.0f;
    case 1: return 2000.0f;
    case 2: return 0.0f;
    default: return std::uniform_real_distribution<float>(-180.0f, 180.0f)(rnd);
    }
}

// n random residues; glycines carry a negative number.
ResidueTable residues(std::mt19937_64& rnd, const Grid& g, int n)
{
    ResidueTable t;
    const char codes[] = "ACDEFGHIKLMNPQRSTVWY";
    for (int k = 1; k <= n; ++k) {
        float phi = pickphi(rnd), psi = pickpsi(rnd, g);
        t.rows.push_back(
            test::residue("ALAA", (rnd() % 5 == 0) ? -k : k, phi, psi, 180.0f, codes[rnd() % 20]));
    }
    t.used = t.rows.size();
    return t;
}

template <typename Draw>
std::string draw(Draw how, const Grid& g, const ResidueTable& t, int64_t from, int64_t to)
{
    std::string text;
    {
        Out out(text);
        how(out, g, t, from, to);
    }
    return text;
}

void expectsame(const Grid& g, const ResidueTable& t, int64_t from, int64_t to)
{
    std::string fast = draw(draw_rows, g, t, from, to), plain = draw(test::scan_rows, g, t, from, to);
    ASSERT_EQ(fast.size(), plain.size());
    EXPECT_TRUE(fast == plain);
}

TEST(TallPlot, WholeGridsMatchTheScan)
{
    std::mt19937_64 rnd(20240611);
    // Row counts from the smallest to a few thousand, with and without exact dy.
    const int64_t rows[] = {2, 4, 6, 20, 36, 58, 360, 362, 998, 1000, 3000, 4096, 7200};
    int multi = 0, none = 0;  // residues in two or more rows, in range but in none
    for (int64_t nrow : rows)
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE("nrow " + std::to_string(nrow) + " round " + std::to_string(round));
            int32_t ncol = 2 * static_cast<int32_t>(1 + rnd() % 125);
            Grid g = grid(ncol, nrow, 1 + static_cast<int32_t>(rnd() % 2), static_cast<int32_t>(rnd() % 2));
            int n = nrow > 1000 ? 300 : 2000;
            ResidueTable t = residues(rnd, g, round == 0 ? 0 : 1 + static_cast<int>(rnd() % n));
            for (const Residue& r : t.rows) {
                int64_t first, last;
                rows_of(g, r, first, last);
                multi += last > first;
                none += first > last && r.psi.computed() && std::fabs(r.psi.degrees) <= 180.0f;
            }
            expectsame(g, t, 1, nrow);
        }
    // The sets did reach overlapping bands and gaps between them.
    EXPECT_GT(multi, 0);
    EXPECT_GT(none, 0);
}

TEST(TallPlot, AFullTableOfResiduesInFewRows)
{
    // 2000 residues over 2 to 8 rows: every cell count from 1 to 10 and more.
    std::mt19937_64 rnd(7);
    for (int64_t nrow : {2, 4, 8})
        for (int32_t mode : {1, 2}) {
            Grid g = grid(10, nrow, mode, 0);
            expectsame(g, residues(rnd, g, static_cast<int>(table_capacity)), 1, nrow);
        }
}

TEST(TallPlot, OverlappingRowsDrawTheResidueInBoth)
{
    // Rows j and j + 1 overlap where upper(j + 1) > lower(j): psi = lower(j)
    // is in both. Residue 2 gets that psi, residue 1 the top of row j + 1 alone.
    const Grid g = grid(20, 3000, 1, 0);
    int64_t j = 1;
    float lowerj = 0, upperj, lowernext = 0, uppernext = 0;
    for (; j < g.nrow; ++j) {
        band(g, j, lowerj, upperj);
        band(g, j + 1, lowernext, uppernext);
        if (uppernext > lowerj) break;
    }
    ASSERT_LT(j, g.nrow) << "no overlapping rows";
    ResidueTable t;
    t.rows = {test::residue("ALAA", 1, -90.0f, lowernext, 180.0f, 'A'),
              test::residue("ALAA", 2, 90.0f, lowerj, 180.0f, 'W')};
    t.used = 2;
    int64_t first, last;
    rows_of(g, t.rows[1], first, last);
    EXPECT_EQ(first, j);
    EXPECT_EQ(last, j + 1);
    // Columns 15 (phi 90) and 5 (phi -90) of 20, after the 5-character lead.
    std::string rows = draw(draw_rows, g, t, j, j + 1);
    std::size_t second = rows.find("\r\n") + 2;
    ASSERT_EQ(rows.size(), 2 * second);
    EXPECT_EQ(rows[5 + 15], 'W');
    EXPECT_NE(rows[5 + 5], 'A');
    EXPECT_EQ(rows[second + 5 + 15], 'W');
    EXPECT_EQ(rows[second + 5 + 5], 'A');
    expectsame(g, t, j, j + 1);
}

TEST(TallPlot, RowsOfResiduesOnKnownBands)
{
    // 36 rows of exactly 10 degrees: row j holds 180 - 10j <= psi < 190 - 10j.
    const Grid g = grid(36, 36, 2, 0);
    const struct {
        float psi;
        int64_t first, last;  // first > last: no row
    } cases[] = {
        {170.0f, 1, 1},  {179.99f, 1, 1},  {180.0f, 1, 0},    {169.99f, 2, 2},   {0.0f, 18, 18},
        {-0.0f, 18, 18}, {-0.01f, 19, 19}, {-180.0f, 36, 36}, {-170.0f, 35, 35}, {-170.01f, 36, 36},
    };
    for (const auto& c : cases) {
        int64_t first, last;
        rows_of(g, test::residue("ALAA", 1, 0.0f, c.psi), first, last);
        if (c.first > c.last) {
            EXPECT_GT(first, last) << c.psi;
        } else {
            EXPECT_EQ(first, c.first) << c.psi;
            EXPECT_EQ(last, c.last) << c.psi;
        }
    }
    // Not drawn at all: no angle, out of range, or a glycine left out.
    for (float phi : {2000.0f, 1000.0f, 180.5f, std::numeric_limits<float>::quiet_NaN()}) {
        int64_t first, last;
        rows_of(g, test::residue("ALAA", 1, phi, 10.0f), first, last);
        EXPECT_GT(first, last) << phi;
    }
    const Residue glycine = test::residue("GLYA", -1, 0.0f, 10.0f);
    int64_t first, last;
    rows_of(grid(36, 36, 2, 1), glycine, first, last);
    EXPECT_GT(first, last);
    rows_of(grid(36, 36, 2, 0), glycine, first, last);
    EXPECT_EQ(first, 17);
    EXPECT_EQ(last, 17);
}

TEST(TallPlot, HugeRowCountsAgreeAroundEveryResidue)
{
    // From 2^24 rows on, float(j) rounds and runs of rows share one band; at
    // the top the bands are narrower than the spacing of floats near 180.
    std::mt19937_64 rnd(99);
    const int64_t rows[] = {int64_t{1} << 24, (int64_t{1} << 24) + 2, (int64_t{1} << 25) + 6, 1000000000,
                            2147483646,       int64_t{1} << 31};
    for (int64_t nrow : rows) {
        SCOPED_TRACE("nrow " + std::to_string(nrow));
        Grid g = grid(250, nrow, 1 + static_cast<int32_t>(rnd() % 2), 0);
        const ResidueTable t = residues(rnd, g, 60);
        // The edges of the run of rows are exact: the rows just outside do
        // not hold psi, and every row inside does.
        for (const Residue& r : t.rows) {
            const float psi = r.psi.degrees;
            int64_t first, last;
            rows_of(g, r, first, last);
            if (first > last) {
                // In no row: then in none near where it would fall.
                if (!r.psi.computed() || !r.phi.computed() || !(std::fabs(psi) <= 180.0f) ||
                    !(std::fabs(r.phi.degrees) <= 180.0f))
                    continue;
                double at = (180.0 - psi) / static_cast<double>(g.dy);
                int64_t mid = static_cast<int64_t>(at);
                for (int64_t j = std::max<int64_t>(1, mid - 600); j <= std::min<int64_t>(nrow, mid + 600);
                     ++j)
                    ASSERT_FALSE(inband(g, j, psi)) << "row " << j;
                continue;
            }
            ASSERT_GE(first, 1);
            ASSERT_LE(last, nrow);
            ASSERT_LE(last - first, 4096);
            if (first > 1) {
                EXPECT_FALSE(inband(g, first - 1, psi));
            }
            if (last < nrow) {
                EXPECT_FALSE(inband(g, last + 1, psi));
            }
            for (int64_t j = first; j <= last; ++j) ASSERT_TRUE(inband(g, j, psi));
        }
        // Whole windows of rows around some residues, starting inside runs too.
        for (int w = 0; w < 6; ++w) {
            int64_t first, last;
            rows_of(g, t.rows[rnd() % 60], first, last);
            if (first > last) continue;
            int64_t from = std::max<int64_t>(1, first - 40 + static_cast<int64_t>(rnd() % 60));
            int64_t to = std::min<int64_t>(nrow, last + static_cast<int64_t>(rnd() % 40));
            if (from > to) continue;
            SCOPED_TRACE("rows " + std::to_string(from) + ".." + std::to_string(to));
            expectsame(g, t, from, to);
        }
        // The guide rows at a quarter, half and three quarters of the height.
        for (int64_t j : {nrow / 4, nrow / 2, 3 * nrow / 4}) expectsame(g, t, j - 1, j + 1);
    }
}

}  // namespace
}  // namespace phipsi
