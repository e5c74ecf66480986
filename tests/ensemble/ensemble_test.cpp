/*
 * Checks circular averaging of angles in degrees and the per-residue statistics built from several
 * models. Hand-made rows go through ensemble_residues, whose stats ensemble_cells turns into table
 * cells and write_ensemble_rows into tab-separated text. The fractions divide by the rows that
 * have both angles, while count takes in every row.
 */
#include "ensemble/ensemble.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace phipsi {
namespace {

constexpr double pi = std::numbers::pi;

TEST(CircularMean, MeansOnTheCircleAndSpreadsAsTheCircularDeviation)
{
    struct Case {
        std::vector<double> samples;
        double mean, spread;
    };
    // Two samples d degrees either side of their mean give R = cos d, and the spread is sqrt(-2 ln
    // R) turned into degrees; here d is 1, for 179 and -179.
    const double one_degree = std::sqrt(-2 * std::log(std::cos(pi / 180))) * 180 / pi;
    const double quarter = std::sqrt(-2 * std::log(std::cos(pi / 4))) * 180 / pi;  // R = cos 45
    const Case cases[] = {
        {{-60}, -60, 0},
        {{179, -179}, 180, one_degree},  // across the wrap, not 0
        {{-180, -180}, 180, 0},          // (-180, 180]
        {{10, 30}, 20, std::sqrt(-2 * std::log(std::cos(pi / 18))) * 180 / pi},
        {{-45, 45}, 0, quarter},
    };
    for (const Case& c : cases) {
        CircularMean m;
        for (double s : c.samples) m.add(s);
        ASSERT_TRUE(m.mean());
        EXPECT_NEAR(*m.mean(), c.mean, 1e-9) << c.samples.front();
        // Near R = 1 the square root magnifies rounding: an error of 1e-16 in R becomes about 8e-7
        // degrees, so the spread needs a looser tolerance than the mean.
        EXPECT_NEAR(*m.spread(), c.spread, 1e-6) << c.samples.front();
    }
    const CircularMean none;
    EXPECT_FALSE(none.mean());
    EXPECT_FALSE(none.spread());
}

BackboneRow row(std::string chain, int seq, char altloc, std::optional<double> phi, std::optional<double> psi)
{
    BackboneRow r;
    r.chain = std::move(chain);
    r.seqnum = seq;
    r.altloc = altloc;
    r.resname = "ALA";
    r.phi = phi;
    r.psi = psi;
    return r;
}

TEST(EnsembleResidues, OneRowPerResidueAndConformerFractionsOfTheValidatedModels)
{
    // Three models of A1 (one without psi), two conformers of A2.
    const std::vector<BackboneRow> rows = {
        row("A", 1, '\0', -63, -41), row("A", 2, 'A', -63, -41), row("A", 2, 'B', -179, 1),
        row("A", 1, '\0', -179, 1),  row("A", 2, 'A', -63, -41), row("A", 1, '\0', -63, std::nullopt),
    };
    const auto residues = ensemble_residues(rows);
    ASSERT_EQ(residues.size(), 3u);
    EXPECT_EQ(residues[0].residue.seqnum, 1);
    EXPECT_EQ(residues[1].residue.altloc, 'A');
    EXPECT_EQ(residues[2].residue.altloc, 'B');
    const EnsembleStats& a1 = residues[0].stats;
    EXPECT_EQ(a1.count, 3u);
    EXPECT_EQ(a1.validated, 2u);
    // (-63, -41) is the helix; (-179, 1) a bin centre where the General table
    // holds 6.3e-5, below the 0.0005 of Allowed.
    EXPECT_EQ(a1.favored, 1u);
    EXPECT_EQ(a1.outliers, 1u);
    // Cells follow the header's columns from count on, so 1 is favored and 3 is outlier. Each is 1
    // of 2 validated rows, not 1 of 3.
    const auto cells = ensemble_cells(a1);
    EXPECT_DOUBLE_EQ(cells[1].number, 0.5);
    EXPECT_DOUBLE_EQ(cells[3].number, 0.5);
    EXPECT_EQ(residues[1].stats.count, 2u);

    std::string text;
    write_ensemble_header(text);
    write_ensemble_rows(text, "f.pdb", residues);
    EXPECT_EQ(
        text.substr(0, text.find('\n')),
        "file\tchain\tresseq\ticode\taltloc\tresname\tcount\tfavored\tallowed\toutlier\tphi_mean\tphi_spread\t"
        "psi_mean\tpsi_spread");
    EXPECT_NE(text.find("f.pdb\tA\t2\t\tB\tALA\t1\t0.0000\t0.0000\t1.0000\t-179.000\t0.000\t1.000\t0.000\n"),
              std::string::npos)
        << text;
}

TEST(EnsembleResidues, AResidueNeverWithBothAnglesHasEmptyFractions)
{
    const auto residues = ensemble_residues(std::vector<BackboneRow>{row("A", 1, '\0', std::nullopt, 120)});
    const auto cells = ensemble_cells(residues[0].stats);
    // Without phi the three fractions, phi_mean and phi_spread stay empty, but psi_mean in cell 6
    // still comes from the lone psi.
    for (int k : {1, 2, 3, 4, 5}) EXPECT_EQ(cells[static_cast<std::size_t>(k)].kind, Cell::Kind::none) << k;
    EXPECT_EQ(cells[6].kind, Cell::Kind::number);
}

}  // namespace
}  // namespace phipsi
