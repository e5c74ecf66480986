// --reader through the whole program: every mmCIF and PDB entry of
// tests/data, plain and gzip, gives the same bytes in every format of the
// command line whether the fast reader or gemmi read it, and the fast reader
// reads each itself.
#include "support/files.hpp"
#include "support/shell_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace phipsi {
namespace {

using test::quoted;
using test::shell;
using test::ShellRun;

const std::string exe = quoted(PHIPSIPLOT);

// The entries of tests/data whose names end as given, as shell words.
std::string entries(std::initializer_list<std::string_view> endings,
                    std::initializer_list<std::string_view> left_out = {})
{
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::recursive_directory_iterator(TEST_DATA_DIR)) {
        const std::string name = e.path().filename().string();
        const auto named = [&](std::initializer_list<std::string_view> list, bool ends) {
            return std::any_of(list.begin(), list.end(),
                               [&](std::string_view s) { return ends ? name.ends_with(s) : name == s; });
        };
        if (e.is_regular_file() && named(endings, true) && !named(left_out, false))
            paths.push_back(e.path().string());
    }
    std::sort(paths.begin(), paths.end());
    std::string words;
    for (const std::string& p : paths) {
        words += ' ';
        words += quoted(p);
    }
    return words;
}

void expect_same_through_either_reader(const std::string& files)
{
    ASSERT_NE(files, "");
    // A selection makes phenix.ramalyze's formats read the rows as well,
    // which a PDB file gives otherwise.
    for (const char* format : {"tsv", "csv", "jsonl", "ramalyze", "rama-z", "ensemble", "ramalyze --chain A",
                               "rama-z --chain A"}) {
        SCOPED_TRACE(format);
        const std::string command = exe + " -q --format " + format;
        const ShellRun gemmi = shell(command + " --reader gemmi" + files);
        const ShellRun fast = shell(command + " --reader fast" + files);
        const ShellRun automatic = shell(command + files);
        EXPECT_EQ(gemmi.status, 0) << gemmi.err;
        EXPECT_NE(gemmi.out, "");
        EXPECT_EQ(fast.status, gemmi.status) << fast.err;
        EXPECT_EQ(fast.out, gemmi.out);
        EXPECT_EQ(fast.err, gemmi.err);
        EXPECT_EQ(automatic.status, gemmi.status);
        EXPECT_EQ(automatic.out, gemmi.out);
        EXPECT_EQ(automatic.err, gemmi.err);
    }
}

TEST(ReaderChoice, EveryFormatGivesTheSameBytesThroughEitherReader)
{
    expect_same_through_either_reader(entries({".cif", ".cif.gz"}));
}

// The two PDB entries the fast reader declines (see
// tests/coordinates/fast_structure_test.cpp) are left out: --reader fast
// refuses them.
TEST(ReaderChoice, EveryPdbEntryGivesTheSameBytesThroughEitherReader)
{
    expect_same_through_either_reader(entries({".pdb", ".pdb.gz"}, {"a_structure.pdb", "quirks.pdb"}));
}

// One file of one large model, with a CPU to spare (-j 2): its rows' lines
// are made in two halves at once. The bytes are still gemmi's reading's, in
// every table format, on standard output and in a file.
TEST(ReaderChoice, ALargeModelsLinesMadeInTwoHalvesAreGemmis)
{
    // 1tii's atoms, then the same atoms under other chain IDs: about 1400
    // rows in one model, handed on together.
    std::string atoms, copies;
    const std::string entry = test::read_file(TEST_DATA_DIR "/1tii.pdb");
    for (std::size_t at = 0, end; at < entry.size(); at = end + 1) {
        end = std::min(entry.find('\n', at), entry.size());
        std::string line = entry.substr(at, end - at);
        if (!line.starts_with("ATOM") && !line.starts_with("HETATM")) continue;
        atoms += line + '\n';
        if (line[21] >= 'A' && line[21] <= 'Z') line[21] = static_cast<char>(line[21] + ('a' - 'A'));
        copies += line + '\n';
    }
    test::TempDir tmp;
    const std::string path = tmp / "twice.pdb";
    test::write_file(path, atoms + copies + "END\n");
    for (const char* format : {"tsv", "csv", "jsonl"}) {
        SCOPED_TRACE(format);
        const std::string command = exe + " --format " + format + " -j 2 " + quoted(path);
        const ShellRun gemmi = shell(command + " --reader gemmi");
        const ShellRun automatic = shell(command);
        const ShellRun to_file = shell(command + " -o " + quoted(tmp / "out"));
        ASSERT_EQ(gemmi.status, 0) << gemmi.err;
        EXPECT_GT(std::count(gemmi.out.begin(), gemmi.out.end(), '\n'), 1200);
        EXPECT_EQ(automatic.status, 0) << automatic.err;
        EXPECT_EQ(automatic.out, gemmi.out);
        EXPECT_EQ(to_file.status, 0) << to_file.err;
        EXPECT_EQ(test::read_file(tmp / "out"), gemmi.out);
    }
}

}  // namespace
}  // namespace phipsi
