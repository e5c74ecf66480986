/*
 * Feeds short in-memory texts through a PdbSource and checks whether it then takes them for mmCIF.
 */
#include "pdbtext/pdb_source.hpp"

#include "support/lines.hpp"

#include <gtest/gtest.h>

#include <string>

namespace phipsi {
namespace {

TEST(PdbSource, LooksLikeMmcif)
{
    // An _atom_site. line counts even after other text, but only from column 1: one leading blank
    // makes the fifth row false.
    const struct {
        const char* text;
        bool mmcif;
    } rows[] = {
        {"data_1ABC\n_entry.id 1ABC\n", true},
        {"\n   \n  data_x\n", true},             // the first non-blank line
        {"HEADER    PROTEIN\ndata_x\n", false},  // data_ later is no block start
        {"HEADER    PROTEIN\n_atom_site.id\n", true},
        {"HEADER    PROTEIN\n _atom_site.id\n", false},
        {"ATOM      1  N   ALA A   1      11.104   6.134  -6.504\nEND\n", false},
        {"", false},
    };
    for (const auto& r : rows) {
        PdbSource source{std::string_view(r.text)};
        // Read to the end before asking, since the deciding line can come late: in the fourth row
        // it is the second.
        test::all_lines(source);
        EXPECT_EQ(source.looks_like_mmcif(), r.mmcif) << testing::PrintToString(std::string(r.text));
    }
}

}  // namespace
}  // namespace phipsi
