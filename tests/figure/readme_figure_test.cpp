// The figure shown in the README is what the program draws today, made by
// the command printed next to it.
#include <gtest/gtest.h>

#include <string>

#include "support/files.hpp"
#include "support/shell_run.hpp"

namespace phipsi {
namespace {

TEST(ReadmeFigure, IsWhatTheCommandNextToItDraws)
{
    const std::string readme = test::read_file(PROJECT_DIR "/README.md");
    const std::string marker = "<!-- figure: 1hpv -->\n```sh\n";
    const auto at = readme.find(marker);
    ASSERT_NE(at, std::string::npos);
    const std::string command =
        readme.substr(at + marker.size(), readme.find('\n', at + marker.size()) - at - marker.size());
    ASSERT_EQ(command, "build/phipsiplot --svg doc/1hpv.svg data/1hpv.pdb > /dev/null");
    EXPECT_NE(readme.find("](doc/1hpv.svg)", at), std::string::npos);

    // Run from the repository root as printed, the figure going elsewhere.
    test::TempDir tmp;
    const std::string made = tmp / "1hpv.svg";
    const auto r = test::shell("cd " + test::quoted(PROJECT_DIR) + " && " + test::quoted(PHIPSIPLOT) +
                               " --svg " + test::quoted(made) + " data/1hpv.pdb > /dev/null");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string shown = test::read_file(PROJECT_DIR "/doc/1hpv.svg");
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(test::read_file(made) == shown)
        << "doc/1hpv.svg is out of date: run the command above from the repository root";
}

}  // namespace
}  // namespace phipsi
