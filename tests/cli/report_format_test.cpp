// --format report against the dialogue's own runs: each case names an
// end-to-end folder and the options equivalent to its answers. The report
// must be that folder's expected report file, and standard error what the
// dialogue's console shows while reading.
#include "support/files.hpp"
#include "support/shell_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace phipsi {
namespace {

namespace fs = std::filesystem;
using test::quoted;
using test::shell;

struct Case {
    const char* folder;
    const char* input;
    const char* options;
};

const Case cases[] = {
    {"1hpv-defaults-table", "1hpv.pdb", "--table"},
    {"1hpv-range-10-50", "1hpv.pdb", "--range 10:50 --title 'range 10,50' --columns 20"},
    {"1lcd-models", "1LCD.pdb", "--title 'three models' --columns 30"},
    {"3al1-no-bad", "3al1.pdb", "--title '3al1 glycine removed' --columns 20"},
    {"il2-glycine-mode2", "il2.pdb",
     "--title 'il2 glycine kept, symbol mode 2' --symbol o --keep-glycine --glycine-symbol g --columns 40"},
    {"pept-chain-b2", "pept.pdb", "--chain-number 2 --title 'chain answer B2' --columns 20"},
    {"pept-range-minus5-10", "pept.pdb", "--range=-5:10 --title 'range -5 10' --columns 20"},
    {"pept-range-wide", "pept.pdb",
     "--chain-number 1 --range 5:10 --title 'narrow range' --table --keep-glycine --columns 250 --rows 30"},
    {"seven-all-empty", "seven.pdb", ""},
};

// What the dialogue's console shows between the range question and the
// output question (which starts with an empty line of its own): the
// reading's diagnostics and summary.
std::string reading_part(const std::string& console)
{
    const std::string before = "start & end [CR=all]: ";
    const std::string after = "\r\n > Output to file?";
    auto from = console.find(before) + before.size();
    return console.substr(from, console.find(after) - from);
}

class ReportFormat : public testing::TestWithParam<Case> {};

TEST_P(ReportFormat, EqualsTheDialoguesReportFile)
{
    const Case& c = GetParam();
    const fs::path folder = fs::path(E2E_DIR) / c.folder;
    const std::string report = std::string(c.input) + ".DHPL.txt";
    test::TempDir work;
    fs::copy_file(fs::path(TEST_DATA_DIR) / c.input, work / c.input);

    auto run = shell("cd " + quoted(work.path.string()) + " && " + quoted(PHIPSIPLOT) + " --format report " +
                     c.options + " -o " + report + " " + c.input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::mask_date(test::read_file(work / report)),
              test::mask_date(test::read_file((folder / (report + ".expected")).string())));
    EXPECT_EQ(run.err, reading_part(test::read_file((folder / "console.expected").string())));
}

INSTANTIATE_TEST_SUITE_P(AnswerSets, ReportFormat, testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.folder;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(ReportFormatEnds, FourthMainChainAtomIsStatus1AndOptionsBelongToReport)
{
    // ARG 2 of this entry lists N twice: the reading stops before a report.
    test::TempDir work;
    auto run = shell(quoted(PHIPSIPLOT) + " --format report -o " + quoted(work / "r.txt") + " " +
                     quoted(std::string(TEST_DATA_DIR) + "/a_structure.pdb"));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("Too many main-chain atoms in one residue"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(work / "r.txt")) << "an empty file would pass for a report";
    // An earlier result in its place stays as it was.
    test::write_file(work / "r.txt", "an earlier report\n");
    run = shell(quoted(PHIPSIPLOT) + " --format report -o " + quoted(work / "r.txt") + " " +
                quoted(std::string(TEST_DATA_DIR) + "/a_structure.pdb"));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(test::read_file(work / "r.txt"), "an earlier report\n");

    for (const char* wrong : {"--format tsv --title x", "--format report --symbol ab",
                              "--format report --range 5:", "--format report --glycine-symbol g --symbol o",
                              "--format report --chain A"}) {
        auto bad =
            shell(quoted(PHIPSIPLOT) + " " + wrong + " " + quoted(std::string(TEST_DATA_DIR) + "/pept.pdb"));
        EXPECT_EQ(bad.status, 2) << wrong;
        EXPECT_NE(bad.err.find("Usage: phipsiplot"), std::string::npos) << wrong << ": " << bad.err;
        EXPECT_EQ(bad.out, "") << wrong;
    }
}

// PDBx/mmCIF rows are not PDB records: the report refuses them rather than
// print an empty plot, and names the formats that read them.
TEST(ReportFormatEnds, PdbxIsRefusedWithTheWayToReadIt)
{
    test::TempDir work;
    test::write_file(work / "r.txt", "an earlier report\n");
    const std::string cif = quoted(std::string(TEST_DATA_DIR) + "/structures/1GBT.cif");
    for (const std::string& output : std::vector<std::string>{"", " -o " + quoted(work / "r.txt")}) {
        auto run = shell(quoted(PHIPSIPLOT) + " --format report" + output + " " + cif);
        EXPECT_EQ(run.status, 2) << output;
        EXPECT_EQ(run.out, "") << output;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("PDBx/mmCIF"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--format tsv"), std::string::npos) << run.err;
    }
    EXPECT_EQ(test::read_file(work / "r.txt"), "an earlier report\n");
}

}  // namespace
}  // namespace phipsi
