// The validation outputs through the whole program: --format ramalyze
// against phenix.ramalyze's own text for every test entry it reads
// (tests/reference/make_ramalyze_fixtures.sh), and the plot's options.
#include "support/ramalyze_fixtures.hpp"
#include "support/shell_run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace phipsi {
namespace {

using test::quoted;
using test::shell;
using test::ShellRun;

const std::string exe = quoted(PHIPSIPLOT);
const std::filesystem::path data = TEST_DATA_DIR;

class RamalyzeFormat : public testing::TestWithParam<std::string> {};

TEST_P(RamalyzeFormat, EqualsPhenixLineForLine) {
    const std::string entry = GetParam();
    ShellRun r = shell(exe + " --format ramalyze " + quoted(test::ramalyze_entry_path(entry)));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, test::ramalyze_fixture(entry));
}

INSTANTIATE_TEST_SUITE_P(Entries, RamalyzeFormat, testing::ValuesIn(test::ramalyze_entries()), test::entry_test_name);

TEST(PlotFormat, DefaultClassColourAndWidth) {
    const std::string file = quoted((data / "structures" / "1orc.pdb").string());
    ShellRun plain = shell(exe + " " + file);  // standard output is a pipe: no colour
    EXPECT_EQ(plain.status, 0);
    EXPECT_NE(plain.out.find("\nGeneral ("), std::string::npos);
    EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
    // 61 Favored, 1 Allowed, 0 Outlier of 62, as phenix.ramalyze counts 1orc.
    EXPECT_NE(plain.out.find("  Favored 61   98.39%  (goal > 98%)\n  Allowed  1    1.61%\n"), std::string::npos);

    ShellRun always = shell("NO_COLOR=1 " + exe + " --color always " + file);
    EXPECT_NE(always.out.find("\x1b[34m"), std::string::npos);
    ShellRun never = shell(exe + " --color never --class all --columns 40 " + file);
    for (const char* title : {"\nGeneral (", "\nGlycine (", "\ntrans-Pro (", "\ncis-Pro (1 residue)", "\npre-Pro (", "\nIle/Val ("})
        EXPECT_NE(never.out.find(title), std::string::npos) << title;
    EXPECT_NE(never.out.find(" 180 +" + std::string(32, '-') + "+\n"), std::string::npos);

    for (const char* bad : {"--class Pro", "--color sometimes", "--columns 10", "--format xml"}) {
        ShellRun r = shell(exe + " " + bad + " " + file);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
    }
}

TEST(VersionText, CarriesTheAttribution) {
    ShellRun r = shell(exe + " --version");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Richardson Laboratory"), std::string::npos);
    EXPECT_NE(r.out.find("CC BY 4.0"), std::string::npos);
    EXPECT_NE(r.out.find("doi:10.1002/pro.3330"), std::string::npos);
}

}  // namespace
}  // namespace phipsi
