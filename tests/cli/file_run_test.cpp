// --reader through the whole program: every mmCIF entry of tests/data, plain
// and gzip, gives the same bytes in every format of the command line whether
// the fast reader or gemmi read it, and the fast reader reads each itself.
#include "support/shell_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace phipsi {
namespace {

using test::quoted;
using test::shell;
using test::ShellRun;

const std::string exe = quoted(PHIPSIPLOT);

std::string mmcif_entries()
{
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::recursive_directory_iterator(TEST_DATA_DIR)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && (name.ends_with(".cif") || name.ends_with(".cif.gz")))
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

TEST(ReaderChoice, EveryFormatGivesTheSameBytesThroughEitherReader)
{
    const std::string files = mmcif_entries();
    ASSERT_NE(files, "");
    for (const char* format : {"tsv", "csv", "jsonl", "ramalyze", "rama-z", "ensemble"}) {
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
        EXPECT_EQ(automatic.out, gemmi.out);
        EXPECT_EQ(automatic.err, gemmi.err);
    }
}

}  // namespace
}  // namespace phipsi
