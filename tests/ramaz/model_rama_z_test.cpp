// Rama-Z of every test entry phenix.rama_z scores, against its own text
// (tests/reference/make_rama_z.sh): residues, their secondary structure
// letters, angles and z, and the whole/helix/sheet/loop block. The small
// built cases (tests/reference/make_rama_z_cases.py: an ideal helix, a
// single strand, two strands side by side in one chain and in two, a kinked
// helix, chain breaks by distance and by numbering) show the finder's
// decisions.
#include "ramaz/model_rama_z.hpp"

#include <gemmi/model.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/rama_z_text.hpp"
#include "structure/structure_file.hpp"
#include "support/files.hpp"
#include "support/ramalyze_fixtures.hpp"

namespace phipsi {
namespace {

const std::filesystem::path data = TEST_DATA_DIR;

std::vector<std::string> rama_z_entries()
{
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(data / "rama_z"))
        if (f.path().extension() == ".txt") names.push_back(f.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string entry_path(const std::string& entry)
{
    if (std::filesystem::exists(data / "rama_z_cases" / entry))
        return (data / "rama_z_cases" / entry).string();
    return test::ramalyze_entry_path(entry);
}

class RamaZEntry : public testing::TestWithParam<std::string> {};

TEST_P(RamaZEntry, EqualsPhenixLineForLine)
{
    const std::string entry = GetParam();
    PdbFacts facts;
    const gemmi::Structure st = read_structure_file(entry_path(entry), &facts, ReadAs::phenix);
    const bool pdb = st.input_format == gemmi::CoorFormat::Pdb;
    std::string text;
    write_rama_z(model_rama_z(st, 0, pdb ? std::optional<bool>(facts.model_records) : std::nullopt), text);
    EXPECT_EQ(text, test::read_file((data / "rama_z" / (entry + ".txt")).string()));
}

INSTANTIATE_TEST_SUITE_P(Entries, RamaZEntry, testing::ValuesIn(rama_z_entries()), test::entry_test_name);

}  // namespace
}  // namespace phipsi
