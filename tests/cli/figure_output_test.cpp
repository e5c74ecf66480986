// Density figures of whole runs (a file of many models, --combine of many
// files): every shaded cell is read back from the SVG and compared with a
// histogram made here from the same run's TSV.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/shell_run.hpp"

namespace phipsi {
namespace {

using test::shell;

const std::string exe = test::quoted(PHIPSIPLOT);
const std::string data = TEST_DATA_DIR "/";

constexpr int bins = 180;
const std::array<std::string, 6> classes{"General", "Glycine", "trans-Pro", "cis-Pro", "pre-Pro", "Ile/Val"};

std::vector<std::string> split(const std::string& line, char sep)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, sep);) cells.push_back(cell);
    if (!line.empty() && line.back() == sep) cells.emplace_back();
    return cells;
}

// 2 degree bins from -180; 180 falls in the last.
int bin_of(double degrees)
{
    return std::clamp(static_cast<int>(std::floor((degrees + 180) / 2)), 0, bins - 1);
}

// The bins an angle printed with 3 decimals may have come from: two when
// the printed value is on a bin's edge.
std::vector<int> bins_of(double printed)
{
    const int a = bin_of(printed - 0.0005), b = bin_of(printed + 0.0005);
    return a == b ? std::vector<int>{a} : std::vector<int>{a, b};
}

// Each class's bins as the TSV gives them: `sure` counts the residues whose
// bin is certain, `may` those that may fall in the bin too.
struct Histogram {
    std::array<std::vector<long>, 6> sure, may;
    std::map<std::string, long> evaluations;  // the summary's counts
    long uncertain = 0;
    long total = 0;
};

Histogram histogram_of(const std::string& tsv)
{
    Histogram h;
    for (auto& v : h.sure) v.assign(bins * bins, 0);
    for (auto& v : h.may) v.assign(bins * bins, 0);
    std::stringstream in(tsv);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = split(line, '\t');
    const auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const std::size_t phi = column("phi"), psi = column("psi"), cls = column("class"),
                      evaluation = column("evaluation"), altloc = column("altloc");
    while (std::getline(in, line)) {
        const std::vector<std::string> c = split(line, '\t');
        // The summary and the figure count the evaluated residues of the
        // blank or A conformer.
        if (c.at(evaluation).empty() || !(c.at(altloc).empty() || c.at(altloc) == "A")) continue;
        ++h.evaluations[c.at(evaluation)];
        ++h.total;
        const auto k =
            static_cast<std::size_t>(std::find(classes.begin(), classes.end(), c.at(cls)) - classes.begin());
        const std::vector<int> is = bins_of(std::stod(c.at(phi))), js = bins_of(std::stod(c.at(psi)));
        if (is.size() == 1 && js.size() == 1) {
            ++h.sure.at(k)[static_cast<std::size_t>(js[0] * bins + is[0])];
            continue;
        }
        ++h.uncertain;
        for (int i : is)
            for (int j : js) ++h.may.at(k)[static_cast<std::size_t>(j * bins + i)];
    }
    return h;
}

// The scale's step for a count, by the rule the legend states: logarithmic,
// 1 at the light end and the largest count at the dark end, 24 steps.
int level_of(long count, long max)
{
    if (max <= 1) return 23;
    return std::clamp(static_cast<int>(std::lround(std::log(count) / std::log(max) * 23)), 0, 23);
}

struct DrawnDensity {
    std::vector<std::map<int, int>> panels;  // per panel: bin -> step of the scale
    long max = 0;                            // the legend's largest count
    std::string error;
};

// The value of attribute `name` in the element that starts at `at`.
std::string attribute(const std::string& svg, std::size_t at, const std::string& name)
{
    const std::size_t end = svg.find('>', at);
    const std::size_t from = svg.find(" " + name + "=\"", at);
    if (from == std::string::npos || from > end) return {};
    const std::size_t value = from + name.size() + 3;
    return svg.substr(value, svg.find('"', value) - value);
}

// Reads the shaded cells back: the colour bar of the legend gives each
// colour's step, each panel's clip rectangle its plot square. (Found by
// hand: std::regex recurses on long paths.)
DrawnDensity drawn_density(const std::string& svg)
{
    DrawnDensity d;
    std::map<std::string, int> step;
    const std::size_t legend = svg.rfind("per 2\u00B0 bin");
    if (legend == std::string::npos) return {{}, 0, "no colour bar"};
    d.max = std::stol(svg.substr(svg.rfind("1 to ", legend) + 5));
    // The bar: the filled rectangles with a position, the last 24 of them.
    std::vector<std::string> fills;
    for (std::size_t at = svg.find("<rect x="); at != std::string::npos; at = svg.find("<rect x=", at + 1))
        if (const std::string fill = attribute(svg, at, "fill"); fill.starts_with("#")) fills.push_back(fill);
    if (fills.size() < 24) return {{}, 0, "no colour bar"};
    for (std::size_t k = fills.size() - 24; k < fills.size(); ++k)
        step.emplace(fills[k], static_cast<int>(step.size()));
    if (step.size() != 24) d.error = "the colour bar has " + std::to_string(step.size()) + " colours";
    std::vector<std::size_t> plots;
    for (std::size_t at = svg.find("<clipPath id=\"plot"); at != std::string::npos;
         at = svg.find("<clipPath id=\"plot", at + 1))
        plots.push_back(at);
    for (std::size_t k = 0; k < plots.size(); ++k) {
        const std::size_t rect = svg.find("<rect", plots[k]);
        const double x0 = std::stod(attribute(svg, rect, "x")), y0 = std::stod(attribute(svg, rect, "y")),
                     s = std::stod(attribute(svg, rect, "width")) / 360;
        const std::size_t to = k + 1 < plots.size() ? plots[k + 1] : svg.size();
        std::map<int, int>& panel = d.panels.emplace_back();
        for (std::size_t at = svg.find("<path fill=\"#", plots[k]); at < to;
             at = svg.find("<path fill=\"#", at + 1)) {
            const std::string fill = attribute(svg, at, "fill");
            const int lv = step.count(fill) ? step.at(fill) : -1;
            // M x y h w v h h -w z, one rectangle a run of equal bins.
            std::istringstream path(attribute(svg, at, "d"));
            char m, h, v, h2, z;
            double x, y, w, height, back;
            while (path >> m >> x >> y >> h >> w >> v >> height >> h2 >> back >> z) {
                if (m != 'M' || h != 'h' || v != 'v' || h2 != 'h' || z != 'z') {
                    d.error = "not a rectangle in a cell's path";
                    break;
                }
                const int i = static_cast<int>(std::lround((x - x0) / (2 * s)));
                const int j = static_cast<int>(std::lround((358 - (y - y0) / s) / 2));
                const int n = static_cast<int>(std::lround(w / (2 * s)));
                for (int b = i; b < i + n; ++b)
                    if (!panel.emplace(j * bins + b, lv).second) d.error = "a bin drawn twice";
            }
        }
    }
    return d;
}

// Every bin with a residue shaded at its count's step, no other bin shaded,
// one scale for all panels; the summary and the outliers as the TSV counts
// them.
void expect_density_of(const std::string& svg, const std::string& tsv, const std::string& what)
{
    SCOPED_TRACE(what);
    const Histogram h = histogram_of(tsv);
    ASSERT_GT(h.total, 900);
    // Values on a bin's edge are rare: the check stays exact almost everywhere.
    EXPECT_LT(h.uncertain * 100, h.total);
    const DrawnDensity d = drawn_density(svg);
    ASSERT_EQ(d.error, "");
    ASSERT_EQ(d.panels.size(), classes.size());
    long max_sure = 0, max_may = 0;
    for (std::size_t k = 0; k < classes.size(); ++k)
        for (std::size_t b = 0; b < h.sure[k].size(); ++b) {
            max_sure = std::max(max_sure, h.sure[k][b]);
            max_may = std::max(max_may, h.sure[k][b] + h.may[k][b]);
        }
    EXPECT_GE(d.max, max_sure);
    EXPECT_LE(d.max, max_may);
    long shaded = 0;
    for (std::size_t k = 0; k < classes.size(); ++k) {
        for (int b = 0; b < bins * bins; ++b) {
            const long lo = h.sure[k][static_cast<std::size_t>(b)];
            const long hi = lo + h.may[k][static_cast<std::size_t>(b)];
            const auto at = d.panels[k].find(b);
            if (at == d.panels[k].end()) {
                EXPECT_EQ(lo, 0) << classes[k] << " bin " << b << " not shaded";
                continue;
            }
            ++shaded;
            ASSERT_GT(hi, 0) << classes[k] << " bin " << b << " shaded with no residue";
            bool fits = false;
            for (long c = std::max(lo, 1L); c <= hi; ++c) fits = fits || level_of(c, d.max) == at->second;
            EXPECT_TRUE(fits) << classes[k] << " bin " << b << ": " << lo << " residues, step " << at->second;
        }
    }
    EXPECT_GT(shaded, 100);
    for (const auto& [evaluation, n] : h.evaluations) {
        const std::string name = evaluation == "OUTLIER" ? "Outliers" : evaluation;
        EXPECT_TRUE(std::regex_search(svg, std::regex(name + " [0-9.]+% \\(" + std::to_string(n) + "\\)")))
            << name << " " << n;
    }
    // Every outlier still a dot on top, named when pointed at.
    std::size_t outliers = 0;
    for (auto at = svg.find(", OUTLIER ("); at != std::string::npos; at = svg.find(", OUTLIER (", at + 1))
        ++outliers;
    EXPECT_EQ(static_cast<long>(outliers), h.evaluations.at("OUTLIER"));
}

TEST(FigureOutput, AFileOfTwentyModelsIsDrawnAsItsHistogram)
{
    test::TempDir tmp;
    const std::string in = test::quoted(data + "ensembles/ensemble20.pdb.gz");
    const auto tsv = shell(exe + " --format tsv " + in);
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    const auto fig = shell(exe + " --format tsv --svg " + test::quoted(tmp / "e.svg") + " " + in);
    ASSERT_EQ(fig.status, 0) << fig.err;
    EXPECT_EQ(fig.out, tsv.out);
    const std::string svg = test::read_file(tmp / "e.svg");
    EXPECT_NE(svg.find("(model 20)"), std::string::npos);  // outliers named with their model
    expect_density_of(svg, tsv.out, "ensemble20");
}

// 200 entries: the test structures, then the small pieces of real entries.
std::vector<std::string> two_hundred_entries()
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const char* folder : {"", "structures", "ramalyze_variants"}) {
        std::vector<std::string> here;
        for (const auto& e : fs::directory_iterator(data + folder)) {
            const std::string name = e.path().filename().string();
            const bool structure = name.ends_with(".pdb") || name.ends_with(".cif") || name.ends_with(".gz");
            // quirks.pdb is unreadable by design.
            if (e.is_regular_file() && structure && name != "quirks.pdb") here.push_back(e.path().string());
        }
        std::sort(here.begin(), here.end());
        files.insert(files.end(), here.begin(), here.end());
    }
    files.resize(200);
    return files;
}

TEST(FigureOutput, TwoHundredEntriesCombinedAreOneHistogramWhateverTheWorkers)
{
    test::TempDir tmp;
    std::string list;
    for (const std::string& f : two_hundred_entries()) list += f + "\n";
    test::write_file(tmp / "list", list);
    const std::string files = " -q --files-from " + test::quoted(tmp / "list");
    const auto tsv = shell(exe + " --format tsv" + files);
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    const auto one = shell(exe + " -j 1 --format tsv --combine --svg " + test::quoted(tmp / "1.svg") + files);
    const auto two = shell(exe + " -j 2 --format tsv --combine --svg " + test::quoted(tmp / "2.svg") + files);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(one.out, tsv.out);  // the table is the same with or without --combine
    EXPECT_EQ(two.out, tsv.out);
    const std::string svg = test::read_file(tmp / "1.svg");
    EXPECT_EQ(test::read_file(tmp / "2.svg"), svg);
    EXPECT_NE(svg.find("<title>Ramachandran plot of 200 files</title>"), std::string::npos);
    expect_density_of(svg, tsv.out, "200 entries");
}

}  // namespace
}  // namespace phipsi
