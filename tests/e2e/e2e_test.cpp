// Whole runs of the built program. Each folder under tests/e2e is one case:
//   answers.txt           bytes given on standard input
//   inputs.txt            optional: names of files in tests/data to copy in
//   setup.sh              optional: run (by sh) in the scratch folder first
//   other files           copied into the scratch folder (the coordinate file)
//   console.expected      everything written to standard output
//   exit-status.expected  the exit status
//   NAME.expected         the file NAME the run must leave behind; the 40
//                         characters after " > DATE " are compared as '#'
// Standard error must be non-empty exactly when the status is 2.
#include "support/files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using phipsi::test::mask_date;

std::string slurp(const fs::path& p) { return phipsi::test::read_file(p.string()); }

std::vector<std::string> cases()
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(E2E_DIR))
        if (e.is_directory()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool expectedfile(const fs::path& p) { return p.extension() == ".expected"; }

class Run : public testing::TestWithParam<std::string> {};

TEST_P(Run, MatchesExpectedBytes)
{
    const fs::path src = fs::path(E2E_DIR) / GetParam();
    const fs::path work = fs::path(testing::TempDir()) / ("e2e-" + GetParam());
    fs::remove_all(work);
    fs::create_directories(work);

    for (const auto& e : fs::directory_iterator(src)) {
        auto name = e.path().filename().string();
        if (expectedfile(e.path()) || name == "answers.txt" || name == "inputs.txt" || name == "setup.sh")
            continue;
        fs::copy(e.path(), work / name, fs::copy_options::overwrite_existing);
    }
    if (fs::exists(src / "inputs.txt")) {
        std::istringstream list(slurp(src / "inputs.txt"));
        for (std::string name; list >> name;)
            fs::copy(fs::path(TEST_DATA_DIR) / name, work / name, fs::copy_options::overwrite_existing);
    }
    std::string cd = "cd '" + work.string() + "' && ";
    if (fs::exists(src / "setup.sh")) {
        ASSERT_EQ(std::system((cd + "sh '" + (src / "setup.sh").string() + "'").c_str()), 0);
    }

    std::string cmd =
        cd + "'" PHIPSIPLOT "' < '" + (src / "answers.txt").string() + "' > console.out 2> stderr.out";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    int status = WEXITSTATUS(raw);

    EXPECT_EQ(std::to_string(status) + "\n", slurp(src / "exit-status.expected"));
    EXPECT_EQ(slurp(work / "console.out"), slurp(src / "console.expected"));
    std::string err = slurp(work / "stderr.out");
    EXPECT_EQ(!err.empty(), status == 2) << "standard error: " << err;

    for (const auto& e : fs::directory_iterator(src)) {
        auto name = e.path().filename().string();
        if (!expectedfile(e.path()) || name == "console.expected" || name == "exit-status.expected") continue;
        fs::path made = work / e.path().stem();
        ASSERT_TRUE(fs::exists(made)) << made;
        EXPECT_EQ(mask_date(slurp(made)), slurp(e.path())) << "file " << made.filename();
    }
}

INSTANTIATE_TEST_SUITE_P(E2e, Run, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<std::string>& i) {
                             std::string n = i.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
