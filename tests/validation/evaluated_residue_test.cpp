#include "validation/evaluated_residue.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace phipsi {
namespace {

// MolProbity's evaluated residues: the 20 standard amino acids and MSE, by
// their exact upper-case three-letter names; nothing else, however close.
TEST(EvaluatedResidue, StandardAminoAcidsByExactName)
{
    for (std::string_view name : {"GLY", "ALA", "VAL", "LEU", "ILE", "MET", "MSE", "PRO", "PHE", "TRP", "SER",
                                  "THR", "ASN", "GLN", "TYR", "CYS", "LYS", "ARG", "HIS", "ASP", "GLU"})
        EXPECT_TRUE(is_standard_amino_acid(name)) << name;
    using namespace std::string_view_literals;
    for (std::string_view name :
         {""sv, "G"sv, "GL"sv, "GLYX"sv, "GLY "sv, " GLY"sv, "gly"sv, "Gly"sv, "GLZ"sv, "ZLY"sv, "HOH"sv,
          "UNK"sv, "HYP"sv, "DAL"sv, "SEP"sv, "GL\0"sv, "GLY\0"sv})
        EXPECT_FALSE(is_standard_amino_acid(name)) << name;
}

}  // namespace
}  // namespace phipsi
