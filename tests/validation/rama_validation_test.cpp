/*
 * Follows a residue through validate_rama as a whole: its class selects the table, the table gives
 * the score at phi and psi, and the score gives the evaluation.
 */
#include "validation/rama_validation.hpp"

#include <gtest/gtest.h>

namespace phipsi {
namespace {

// Omega is fixed at 180, so a PRO built here is scored as trans-Pro.
BackboneRow residue(const char* name, std::optional<double> phi, std::optional<double> psi)
{
    BackboneRow row;
    row.resname = name;
    row.phi = phi;
    row.psi = psi;
    row.omega = 180.0;
    return row;
}

TEST(RamaValidation, ScoresInTheResiduesOwnClass)
{
    // Glycine: 179.0 179.0 0.4862379812846838 -> Favored; the General table
    // has 0.004306548647892551 there, which would only be Allowed.
    const auto gly = validate_rama(residue("GLY", 179, 179));
    ASSERT_TRUE(gly);
    EXPECT_EQ(gly->rama_class, RamaClass::Glycine);
    // The score is the table value times 100: 0.4862 becomes 48.62 percent.
    EXPECT_DOUBLE_EQ(gly->score_percent(), 48.62379812846838);
    EXPECT_EQ(gly->evaluation, Evaluation::Favored);

    const auto ala = validate_rama(residue("ALA", 179, 179));
    ASSERT_TRUE(ala);
    EXPECT_EQ(ala->evaluation, Evaluation::Allowed);
    // trans-Pro has no line at phi 61 or 63.
    EXPECT_EQ(validate_rama(residue("PRO", 62, 62))->evaluation, Evaluation::Outlier);
}

TEST(RamaValidation, NothingWithoutBothAngles)
{
    // Each angle is left out in turn, since either one alone must be enough to give no result.
    EXPECT_FALSE(validate_rama(residue("ALA", std::nullopt, 120)));
    EXPECT_FALSE(validate_rama(residue("ALA", -60, std::nullopt)));
}

}  // namespace
}  // namespace phipsi
