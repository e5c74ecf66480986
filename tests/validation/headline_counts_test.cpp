// The plot's and the figure's headline counts against phenix.ramalyze's
// SUMMARY (recorded by tests/reference/make_ramalyze_fixtures.sh and
// make_ramalyze_variants.py) on every single-model entry and variant it
// reads: the summary a user quotes is the validation report's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "figure/rama_figure.hpp"
#include "formats/terminal_plot.hpp"
#include "structure/read_backbone.hpp"
#include "structure/structure_file.hpp"
#include "support/files.hpp"
#include "support/ramalyze_fixtures.hpp"

namespace phipsi {
namespace {

struct Counts {
    int favored = -1, allowed = -1, outliers = -1, total = -1;
    bool operator==(const Counts&) const = default;
};

std::string text(const Counts& c)
{
    return std::to_string(c.favored) + "/" + std::to_string(c.allowed) + "/" + std::to_string(c.outliers) +
           " of " + std::to_string(c.total);
}

Counts phenix_summary(const std::string& fixture)
{
    Counts c;
    const std::size_t at = fixture.find("SUMMARY: ");
    if (at != std::string::npos)
        std::sscanf(fixture.c_str() + at, "SUMMARY: %d Favored, %d Allowed, %d Outlier out of %d", &c.favored,
                    &c.allowed, &c.outliers, &c.total);
    return c;
}

Counts plot_summary(const std::vector<BackboneRow>& rows)
{
    std::string out;
    write_terminal_plot(rows, PlotOptions{}, out);
    Counts c;
    std::sscanf(out.c_str() + out.find("Residues with phi and psi: "), "Residues with phi and psi: %d",
                &c.total);
    std::sscanf(out.c_str() + out.find("\n  Favored "), "\n  Favored %d", &c.favored);
    std::sscanf(out.c_str() + out.find("\n  Allowed "), "\n  Allowed %d", &c.allowed);
    std::sscanf(out.c_str() + out.find("\n  OUTLIER "), "\n  OUTLIER %d", &c.outliers);
    return c;
}

Counts figure_summary(const std::vector<BackboneRow>& rows)
{
    const figure::Summary s = rama_figure("", rows, std::nullopt).summary;
    return {static_cast<int>(s.favored), static_cast<int>(s.allowed), static_cast<int>(s.outliers),
            static_cast<int>(s.favored + s.allowed + s.outliers)};
}

// Every structure with a recorded phenix text: tests/data's entries and the
// damaged variants.
std::vector<std::pair<std::string, std::string>> recorded()
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& entry : test::ramalyze_entries())
        out.emplace_back(test::ramalyze_entry_path(entry), test::ramalyze_fixture(entry));
    const std::filesystem::path variants = std::filesystem::path(TEST_DATA_DIR) / "ramalyze_variants";
    for (const auto& f : std::filesystem::directory_iterator(variants))
        if (f.path().extension() == ".gz")
            out.emplace_back(
                f.path().string(),
                test::read_file(std::filesystem::path(f.path()).replace_extension(".txt").string()));
    std::sort(out.begin(), out.end());
    return out;
}

// Where the rows read the file as its writer meant and phenix does not, by
// design: names from column 13 (phenix sees no backbone), C-N bonds between
// 2.0 and 2.01 A (gemmi's test), a TER record or waters between two bonded
// residues (gemmi's chain goes on), and MODEL records around alternates or
// with a number of 10 or more (phenix then reads the altloc from a column of
// the model's label: it counts every conformer, or nothing).
bool read_differently_by_design(const std::string& path, const std::vector<BackboneRow>& rows)
{
    const std::string name = std::filesystem::path(path).filename().string();
    for (const char* kind : {"left-justified", "bond-2.005-", "ter-inside-", "water-inside-"})
        if (name.rfind(kind, 0) == 0) return true;
    PdbFacts facts;
    read_structure_file(path, &facts);
    return facts.model_records && std::any_of(rows.begin(), rows.end(), [](const BackboneRow& r) {
               return r.altloc != '\0' || r.model >= 10;
           });
}

TEST(HeadlineCounts, PlotAndFigureCountWhatPhenixCounts)
{
    int compared = 0;
    for (const auto& [path, fixture] : recorded()) {
        const BackboneFile file = read_backbone(path, {});
        if (read_differently_by_design(path, file.rows)) continue;
        const bool one_model = std::all_of(file.rows.begin(), file.rows.end(), [&](const BackboneRow& r) {
            return r.model == file.rows.front().model;
        });
        if (!file.error.empty() || !one_model || fixture.find("MODEL") != std::string::npos) continue;
        const Counts phenix = phenix_summary(fixture);
        ++compared;
        EXPECT_EQ(text(plot_summary(file.rows)), text(phenix)) << "plot of " << path;
        EXPECT_EQ(text(figure_summary(file.rows)), text(phenix)) << "figure of " << path;
    }
    EXPECT_GE(compared, 300);
}

}  // namespace
}  // namespace phipsi
