// Our ramalyze text against phenix.ramalyze's own, line for line, for every
// test entry it reads (fixtures made by tests/reference/make_ramalyze_fixtures.sh).
#include "formats/ramalyze_text.hpp"

#include <gemmi/gz.hpp>
#include <gemmi/mmread.hpp>
#include <gemmi/pdb.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace phipsi {
namespace {

const std::filesystem::path data_dir = TEST_DATA_DIR;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path entry_path(const std::string& name) {
    for (const char* folder : {".", "structures", "ramalyze_cases"})
        if (std::filesystem::exists(data_dir / folder / name)) return data_dir / folder / name;
    return data_dir / name;
}

// Some older PDB files carry an ID and line number in columns 73-80, where
// gemmi expects the charge; phenix ignores them, and so does this reading.
// Whether the file has MODEL records is told to the selection, as gemmi
// does not keep it.
struct Entry {
    gemmi::Structure structure;
    bool model_records = false;
};

Entry read_entry(const std::string& name) {
    const std::filesystem::path path = entry_path(name);
    if (path.extension() != ".pdb") return {gemmi::read_structure(gemmi::MaybeGzipped(path.string()))};
    std::istringstream in(file_text(path));
    std::string text;
    bool model_records = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) line = line.substr(0, 78);
        model_records = model_records || line.rfind("MODEL ", 0) == 0;
        text += line + "\n";
    }
    return {gemmi::read_pdb_string(text, path.string()), model_records};
}

class RamalyzeAgainstPhenix : public testing::TestWithParam<std::string> {};

TEST_P(RamalyzeAgainstPhenix, SameLines) {
    const std::string entry = GetParam();
    const Entry e = read_entry(entry);
    std::string ours;
    write_ramalyze(ramalyze_selection(e.structure, e.model_records), ours);
    const auto expected = lines_of(file_text(data_dir / "ramalyze" / (entry + ".txt")));
    const auto got = lines_of(ours);
    ASSERT_FALSE(expected.empty());
    for (std::size_t i = 0; i < std::min(expected.size(), got.size()); ++i)
        ASSERT_EQ(got[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(got.size(), expected.size());
}

std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(data_dir / "ramalyze"))
        if (f.path().extension() == ".txt") names.push_back(f.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Entries, RamalyzeAgainstPhenix, testing::ValuesIn(entries()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace phipsi
