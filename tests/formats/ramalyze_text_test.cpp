// The ramalyze selection and text against phenix.ramalyze's own, line for
// line, for every test entry it reads (fixtures made by
// tests/reference/make_ramalyze_fixtures.sh); a failure names the first line
// that differs. tests/cli/validation_formats_test.cpp runs the same through
// the whole program.
#include "formats/ramalyze_text.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "support/ramalyze_fixtures.hpp"

namespace phipsi {
namespace {

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class RamalyzeAgainstPhenix : public testing::TestWithParam<std::string> {};

TEST_P(RamalyzeAgainstPhenix, SameLines)
{
    const std::string entry = GetParam();
    std::string ours;
    write_ramalyze(ramalyze_file(test::ramalyze_entry_path(entry)), ours);
    const auto expected = lines_of(test::ramalyze_fixture(entry));
    const auto got = lines_of(ours);
    ASSERT_FALSE(expected.empty());
    for (std::size_t i = 0; i < std::min(expected.size(), got.size()); ++i)
        ASSERT_EQ(got[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(got.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Entries, RamalyzeAgainstPhenix, testing::ValuesIn(test::ramalyze_entries()),
                         test::entry_test_name);

}  // namespace
}  // namespace phipsi
