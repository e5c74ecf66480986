/*
 * Lists the recorded texts, finds the structure file for each and makes test names from them. An
 * entry is a recorded text's file name without its last extension, .txt, so "1hpv.pdb" leads to
 * both files.
 */
#include "support/ramalyze_fixtures.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "support/files.hpp"

namespace phipsi::test {

namespace {
const std::filesystem::path data = TEST_DATA_DIR;
}

std::vector<std::string> ramalyze_entries()
{
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(data / "ramalyze"))
        if (f.path().extension() == ".txt") names.push_back(f.path().stem().string());
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ramalyze_entry_path(const std::string& entry)
{
    // The first folder holding the entry wins; "." is the data folder itself.
    for (const char* folder : {".", "structures", "ramalyze_cases"})
        if (std::filesystem::exists(data / folder / entry)) return (data / folder / entry).string();
    return (data / entry).string();
}

std::string ramalyze_fixture(const std::string& entry)
{
    return read_file((data / "ramalyze" / (entry + ".txt")).string());
}

std::string entry_test_name(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    // GoogleTest accepts only letters, digits and underscores here: "1hpv.pdb" becomes "1hpv_pdb".
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

}  // namespace phipsi::test
