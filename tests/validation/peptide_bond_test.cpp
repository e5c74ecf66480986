/*
 * Checks that peptide_bond sorts an omega angle in degrees into Trans, Twisted or Cis by its size
 * alone, whatever its sign, and gives no bond type without a usable angle.
 */
#include "validation/peptide_bond.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace phipsi {
namespace {

TEST(PeptideBond, ByOmega)
{
    struct Case {
        std::optional<double> omega;
        std::optional<PeptideBond> expected;
    };
    // Both limits belong to the class further from zero: 150 is Trans and 149.999 Twisted, 30 is
    // Twisted and 29.999 Cis. A missing omega and a NaN both give nullopt.
    const Case cases[] = {
        {180.0, PeptideBond::Trans},     {150.0, PeptideBond::Trans},      {-150.0, PeptideBond::Trans},
        {149.999, PeptideBond::Twisted}, {-149.999, PeptideBond::Twisted}, {30.0, PeptideBond::Twisted},
        {-30.0, PeptideBond::Twisted},   {29.999, PeptideBond::Cis},       {-29.999, PeptideBond::Cis},
        {0.0, PeptideBond::Cis},         {std::nullopt, std::nullopt},     {std::nan(""), std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.omega ? std::to_string(*k.omega) : "undefined");
        EXPECT_EQ(peptide_bond(k.omega), k.expected);
    }
    EXPECT_EQ(peptide_bond_name(PeptideBond::Twisted), "twisted");
}

}  // namespace
}  // namespace phipsi
