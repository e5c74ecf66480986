// The grid rows drawn from residues sorted into rows once (drawrows) against
// the plain scan of every residue for every row (scanrows): same bytes, same
// final mark state, on random residue sets full of band edges and on row
// counts large enough that float(j) rounds.
#include "plot/grid.hpp"

#include "driver/blocks.hpp"
#include "plot/marks.hpp"
#include "plot/ramada.hpp"
#include "support/capture.hpp"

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
    Grid g{};
    g.ncol = ncol;
    g.nrow = nrow;
    g.dx = 360.0f / static_cast<float>(ncol);
    g.dy = 360.0f / static_cast<float>(nrow);
    g.mode = mode;
    g.noglycine = noglycine;
    return g;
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
        const float odd[] = {notcomputed, baddistance, 180.00002f, -180.00002f,
                             std::numeric_limits<float>::quiet_NaN(), 0.0f, -0.0f};
        return odd[rnd() % 7];
    }
    default: return std::uniform_real_distribution<float>(-180.0f, 180.0f)(rnd);
    }
}

float pickphi(std::mt19937_64& rnd)
{
    switch (rnd() % 8) {
    case 0: return (rnd() & 1) ? 180.0f : -180.0f;
    case 1: return notcomputed;
    case 2: return 0.0f;
    default: return std::uniform_real_distribution<float>(-180.0f, 180.0f)(rnd);
    }
}

// Fills slots 1..n with random residues; glycines carry a negative number.
void residues(std::mt19937_64& rnd, const Grid& g, int n)
{
    resetblocks();
    resetplot();
    const char codes[] = "ACDEFGHIKLMNPQRSTVWY";
    for (int k = 1; k <= n; ++k) {
        atom.phi[k] = pickphi(rnd);
        atom.psi[k] = pickpsi(rnd, g);
        atom.resnum[k] = (rnd() % 5 == 0) ? -k : k;
        cha.code[k] = codes[rnd() % 20];
    }
    atom.nres = atom.nuse = n;
}

struct Drawn {
    std::string text;
    char mark;  // mk(1) afterwards: symbol mode 1 leaves the last drawn code there
};

template <typename Draw>
Drawn draw(Draw how, const Grid& g, int64_t from, int64_t to)
{
    resetplot();
    auto out = std::make_unique<Out>();
    test::Sink sink(*out);
    how(*out, g, from, to);
    return {sink.str(), marks.mk[1]};
}

void expectsame(const Grid& g, int64_t from, int64_t to)
{
    Drawn fast = draw(drawrows, g, from, to), plain = draw(scanrows, g, from, to);
    ASSERT_EQ(fast.text.size(), plain.text.size());
    EXPECT_TRUE(fast.text == plain.text);
    EXPECT_EQ(fast.mark, plain.mark);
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
            Grid g = grid(ncol, nrow, 1 + static_cast<int32_t>(rnd() % 2),
                          static_cast<int32_t>(rnd() % 2));
            int n = nrow > 1000 ? 300 : 2000;
            residues(rnd, g, round == 0 ? 0 : 1 + static_cast<int>(rnd() % n));
            for (int k = 1; k <= atom.nuse; ++k) {
                int64_t first, last;
                rowsof(g, k, first, last);
                multi += last > first;
                none += first > last && std::fabs(atom.psi[k]) <= 180.0f;
            }
            expectsame(g, 1, nrow);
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
            residues(rnd, g, maxres);
            expectsame(g, 1, nrow);
        }
}

TEST(TallPlot, ResiduesOfARowAreDrawnInSlotOrder)
{
    // Rows j and j + 1 overlap where upper(j + 1) > lower(j): psi = lower(j)
    // is in both. Slot 2 gets that psi, slot 1 the top of row j + 1 alone, so
    // row j + 1 draws slot 1 first although slot 2 entered a row earlier;
    // symbol mode 1 leaves the code of the last residue drawn in mk(1).
    const Grid g = grid(20, 3000, 1, 0);
    int64_t j = 1;
    float lowerj = 0, upperj, lowernext = 0, uppernext = 0;
    for (; j < g.nrow; ++j) {
        band(g, j, lowerj, upperj);
        band(g, j + 1, lowernext, uppernext);
        if (uppernext > lowerj) break;
    }
    ASSERT_LT(j, g.nrow) << "no overlapping rows";
    resetblocks();
    atom.nres = atom.nuse = 2;
    atom.phi[1] = -90.0f;
    atom.psi[1] = lowernext;
    atom.resnum[1] = 1;
    cha.code[1] = 'A';
    atom.phi[2] = 90.0f;
    atom.psi[2] = lowerj;
    atom.resnum[2] = 2;
    cha.code[2] = 'W';
    int64_t first, last;
    rowsof(g, 2, first, last);
    EXPECT_EQ(first, j);
    EXPECT_EQ(last, j + 1);
    Drawn fast = draw(drawrows, g, j, j + 1);
    EXPECT_EQ(fast.mark, 'W');
    expectsame(g, j, j + 1);
}

TEST(TallPlot, RowsOfResiduesOnKnownBands)
{
    // 36 rows of exactly 10 degrees: row j holds 180 - 10j <= psi < 190 - 10j.
    const Grid g = grid(36, 36, 2, 0);
    const struct {
        float psi;
        int64_t first, last;  // first > last: no row
    } cases[] = {
        {170.0f, 1, 1},     {179.99f, 1, 1},  {180.0f, 1, 0},   {169.99f, 2, 2},
        {0.0f, 18, 18},     {-0.0f, 18, 18},  {-0.01f, 19, 19}, {-180.0f, 36, 36},
        {-170.0f, 35, 35},  {-170.01f, 36, 36},
    };
    resetblocks();
    for (const auto& c : cases) {
        atom.nuse = 1;
        atom.phi[1] = 0.0f;
        atom.psi[1] = c.psi;
        atom.resnum[1] = 1;
        int64_t first, last;
        rowsof(g, 1, first, last);
        if (c.first > c.last) {
            EXPECT_GT(first, last) << c.psi;
        } else {
            EXPECT_EQ(first, c.first) << c.psi;
            EXPECT_EQ(last, c.last) << c.psi;
        }
    }
    // Not drawn at all: no angle, out of range, or a glycine left out.
    atom.psi[1] = 10.0f;
    for (float phi : {notcomputed, baddistance, 180.5f, std::numeric_limits<float>::quiet_NaN()}) {
        atom.phi[1] = phi;
        int64_t first, last;
        rowsof(g, 1, first, last);
        EXPECT_GT(first, last) << phi;
    }
    atom.phi[1] = 0.0f;
    atom.resnum[1] = -1;
    int64_t first, last;
    rowsof(grid(36, 36, 2, 1), 1, first, last);
    EXPECT_GT(first, last);
    rowsof(grid(36, 36, 2, 0), 1, first, last);
    EXPECT_EQ(first, 17);
    EXPECT_EQ(last, 17);
}

TEST(TallPlot, HugeRowCountsAgreeAroundEveryResidue)
{
    // From 2^24 rows on, float(j) rounds and runs of rows share one band; at
    // the top the bands are narrower than the spacing of floats near 180.
    std::mt19937_64 rnd(99);
    const int64_t rows[] = {int64_t{1} << 24, (int64_t{1} << 24) + 2, (int64_t{1} << 25) + 6,
                            1000000000, 2147483646, int64_t{1} << 31};
    for (int64_t nrow : rows) {
        SCOPED_TRACE("nrow " + std::to_string(nrow));
        Grid g = grid(250, nrow, 1 + static_cast<int32_t>(rnd() % 2), 0);
        residues(rnd, g, 60);
        // The edges of the run of rows are exact: the rows just outside do
        // not hold psi, and every row inside does.
        for (int k = 1; k <= atom.nuse; ++k) {
            int64_t first, last;
            rowsof(g, k, first, last);
            if (first > last) {
                // In no row: then in none near where it would fall.
                if (!(std::fabs(atom.psi[k]) <= 180.0f) || !(std::fabs(atom.phi[k]) <= 180.0f))
                    continue;
                double at = (180.0 - atom.psi[k]) / static_cast<double>(g.dy);
                int64_t mid = static_cast<int64_t>(at);
                for (int64_t j = std::max<int64_t>(1, mid - 600);
                     j <= std::min<int64_t>(nrow, mid + 600); ++j)
                    ASSERT_FALSE(inband(g, j, atom.psi[k])) << "row " << j;
                continue;
            }
            ASSERT_GE(first, 1);
            ASSERT_LE(last, nrow);
            ASSERT_LE(last - first, 4096);
            if (first > 1) {
                EXPECT_FALSE(inband(g, first - 1, atom.psi[k]));
            }
            if (last < nrow) {
                EXPECT_FALSE(inband(g, last + 1, atom.psi[k]));
            }
            for (int64_t j = first; j <= last; ++j) ASSERT_TRUE(inband(g, j, atom.psi[k]));
        }
        // Whole windows of rows around some residues, starting inside runs too.
        for (int w = 0; w < 6; ++w) {
            int64_t first, last;
            rowsof(g, 1 + static_cast<int>(rnd() % 60), first, last);
            if (first > last) continue;
            int64_t from = std::max<int64_t>(1, first - 40 + static_cast<int64_t>(rnd() % 60));
            int64_t to = std::min<int64_t>(nrow, last + static_cast<int64_t>(rnd() % 40));
            if (from > to) continue;
            SCOPED_TRACE("rows " + std::to_string(from) + ".." + std::to_string(to));
            expectsame(g, from, to);
        }
        // The guide rows at a quarter, half and three quarters of the height.
        for (int64_t j : {nrow / 4, nrow / 2, 3 * nrow / 4}) expectsame(g, j - 1, j + 1);
    }
}

}  // namespace
}  // namespace phipsi
