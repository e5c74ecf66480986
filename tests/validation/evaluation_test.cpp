/*
 * Runs evaluate over pairs of class and table value, to pin the limits between Favored, Allowed
 * and Outlier and which side each limit belongs to, then checks the printed names.
 */
#include "validation/evaluation.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace phipsi {
namespace {

TEST(Evaluation, EachThresholdIsInclusive)
{
    struct Case {
        RamaClass c;
        double value;
        Evaluation expected;
    };
    // Doubles near 0.02 lie about 3.5e-18 apart, so taking 1e-12 off a limit gives a distinct
    // value just under it.
    const double below = 1e-12;
    // The upper limit is 0.02 wherever it is tested, but the lower one depends on the class:
    // 0.0005 for General, 0.002 for cis-Pro, 0.001 for the others. So 0.001 is Allowed for Glycine
    // and Outlier for cis-Pro. NaN has to end as Outlier, not pass as a good value.
    const Case cases[] = {
        {RamaClass::General, 1.0, Evaluation::Favored},
        {RamaClass::General, 0.02, Evaluation::Favored},
        {RamaClass::General, 0.02 - below, Evaluation::Allowed},
        {RamaClass::General, 0.0005, Evaluation::Allowed},
        {RamaClass::General, 0.0005 - below, Evaluation::Outlier},
        {RamaClass::CisPro, 0.02, Evaluation::Favored},
        {RamaClass::CisPro, 0.002, Evaluation::Allowed},
        {RamaClass::CisPro, 0.002 - below, Evaluation::Outlier},
        {RamaClass::CisPro, 0.001, Evaluation::Outlier},
        {RamaClass::Glycine, 0.001, Evaluation::Allowed},
        {RamaClass::Glycine, 0.001 - below, Evaluation::Outlier},
        {RamaClass::TransPro, 0.001, Evaluation::Allowed},
        {RamaClass::TransPro, 0.0005, Evaluation::Outlier},
        {RamaClass::PrePro, 0.02 - below, Evaluation::Allowed},
        {RamaClass::PrePro, 0.001 - below, Evaluation::Outlier},
        {RamaClass::IleVal, 0.001, Evaluation::Allowed},
        {RamaClass::IleVal, 0.0, Evaluation::Outlier},
        {RamaClass::General, std::nan(""), Evaluation::Outlier},
    };
    for (const Case& k : cases) {
        // to_string keeps six decimals, so 0.02 and 0.02 - below both show as 0.020000 in a
        // failure message.
        SCOPED_TRACE(std::string(rama_class_name(k.c)) + " " + std::to_string(k.value));
        EXPECT_EQ(evaluate(k.c, k.value), k.expected);
    }
}

TEST(Evaluation, Names)
{
    EXPECT_EQ(evaluation_name(Evaluation::Favored), "Favored");
    EXPECT_EQ(evaluation_name(Evaluation::Allowed), "Allowed");
    EXPECT_EQ(evaluation_name(Evaluation::Outlier), "OUTLIER");
}

}  // namespace
}  // namespace phipsi
