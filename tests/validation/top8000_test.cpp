#include "validation/top8000.hpp"

#include <gtest/gtest.h>

namespace phipsi {
namespace {

double cell(RamaClass c, double phi, double psi, TablePrecision p = TablePrecision::Published)
{
    const auto i = static_cast<int>((phi + 179) / 2);
    const auto j = static_cast<int>((psi + 179) / 2);
    return top8000_grid(c, p)[static_cast<std::size_t>(i * rama_bins + j)];
}

// One line of each table file lands in its class's grid, in its bin: the
// grids are in RamaClass order and row-major by phi.
TEST(Top8000, EachClassHoldsItsOwnTable)
{
    struct Case {
        RamaClass c;
        double phi, psi, value;  // a line of the class's .data file
    };
    const Case cases[] = {
        {RamaClass::General, -179, -177, 0.0045712337244581255},
        {RamaClass::Glycine, -169, 7, 4.545883402379298E-4},
        {RamaClass::TransPro, -119, -169, 1.5068410584051595E-4},
        {RamaClass::CisPro, -117, 87, 2.736726874657909E-4},
        {RamaClass::PrePro, -165, 105, 0.007909953222453222},
        {RamaClass::IleVal, -167, 77, 3.588216297678424E-5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(rama_class_name(k.c));
        EXPECT_EQ(cell(k.c, k.phi, k.psi), k.value);
        EXPECT_EQ(rama_bin_centre(static_cast<int>((k.phi + 179) / 2)), k.phi);
    }
}

TEST(Top8000, SixDigitCopyIsRoundedAsPhenixCarriesIt)
{
    // -179.0 -179.0 0.005560270487425575 in the General table.
    EXPECT_EQ(cell(RamaClass::General, -179, -179, TablePrecision::SixDigits), 0.00556027);
    EXPECT_EQ(cell(RamaClass::General, -63, -43, TablePrecision::SixDigits), 1.0);
    EXPECT_EQ(cell(RamaClass::CisPro, -117, 87, TablePrecision::SixDigits), 0.000273673);
}

}  // namespace
}  // namespace phipsi
