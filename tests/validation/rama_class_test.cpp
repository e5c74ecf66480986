/*
 * Pins how classify picks one Ramachandran class for a residue from its name, its omega and
 * whether a proline follows, and how class names convert to RamaClass and back. Several conditions
 * can hold for one residue, so the cases mostly test which of them wins.
 */
#include "validation/rama_class.hpp"

#include <gtest/gtest.h>

namespace phipsi {
namespace {

TEST(RamaClass, ClassifyByPrecedence)
{
    struct Case {
        const char* resname;
        bool before_proline;
        std::optional<double> omega;
        RamaClass expected;
    };
    // The order to keep is Gly, then Pro split by omega, then pre-Pro, then Ile/Val, with General
    // for the rest. Omega matters for PRO alone: GLY and VAL at 0.0 keep their classes.
    const Case cases[] = {
        {"GLY", false, 180.0, RamaClass::Glycine},
        {"GLY", true, 180.0, RamaClass::Glycine},  // Glycine before pre-Pro
        {"GLY", false, 0.0, RamaClass::Glycine},
        {"PRO", false, 0.0, RamaClass::CisPro},
        {"PRO", false, 29.99, RamaClass::CisPro},
        {"PRO", false, -29.99, RamaClass::CisPro},
        {"PRO", false, 30.0, RamaClass::TransPro},  // strictly between -30 and 30
        {"PRO", false, -30.0, RamaClass::TransPro},
        {"PRO", false, -175.0, RamaClass::TransPro},
        {"PRO", false, std::nullopt, RamaClass::TransPro},  // no omega: trans, as phenix
        {"PRO", true, 180.0, RamaClass::TransPro},          // Pro before pre-Pro
        {"PRO", true, 5.0, RamaClass::CisPro},
        {"ALA", true, 180.0, RamaClass::PrePro},
        {"ILE", true, 180.0, RamaClass::PrePro},  // pre-Pro before Ile/Val
        {"VAL", true, 180.0, RamaClass::PrePro},
        {"MSE", true, 180.0, RamaClass::PrePro},
        {"ILE", false, 180.0, RamaClass::IleVal},
        {"VAL", false, 0.0, RamaClass::IleVal},
        {"ALA", false, 180.0, RamaClass::General},
        {"MSE", false, 180.0, RamaClass::General},
        {"DPR", false, 0.0, RamaClass::General},  // D-proline is not PRO
        {"DVA", false, 180.0, RamaClass::General},
        {"gly", false, 180.0, RamaClass::General},  // names are upper case in files
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.resname) + (k.before_proline ? " before PRO" : ""));
        BackboneRow row;
        row.resname = k.resname;
        row.before_proline = k.before_proline;
        row.omega = k.omega;
        // The angles are the same in every case, so only the name, the following proline and omega
        // can change the result.
        row.phi = -60.0;
        row.psi = -40.0;
        EXPECT_EQ(classify(row), k.expected);
    }
}

TEST(RamaClass, NamesBothWays)
{
    // Listed in the order of rama_classes, whose size bounds the loop below: a new class needs its
    // name here, at the same position.
    const char* names[] = {"General", "Glycine", "trans-Pro", "cis-Pro", "pre-Pro", "Ile/Val"};
    for (std::size_t i = 0; i < rama_classes.size(); ++i) {
        EXPECT_EQ(rama_class_name(rama_classes[i]), names[i]);
        EXPECT_EQ(rama_class_named(names[i]), rama_classes[i]);
    }
    // Lookup by name ignores case, while an unknown or empty name gives nullopt instead of falling
    // back to a class.
    EXPECT_EQ(rama_class_named("CIS-PRO"), RamaClass::CisPro);
    EXPECT_EQ(rama_class_named("all"), std::nullopt);
    EXPECT_EQ(rama_class_named(""), std::nullopt);
}

}  // namespace
}  // namespace phipsi
