// The validation outputs through the whole program: --format ramalyze
// against phenix.ramalyze's own text for every test entry it reads
// (tests/reference/make_ramalyze_fixtures.sh), and the plot's options.
#include "support/files.hpp"
#include "support/ramalyze_fixtures.hpp"
#include "support/shell_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace phipsi {
namespace {

using test::quoted;
using test::shell;
using test::ShellRun;

// Quoted once here, so a path with spaces stays one word in every command line the tests build by
// concatenation.
const std::string exe = quoted(PHIPSIPLOT);
const std::filesystem::path data = TEST_DATA_DIR;

// The parameter is an entry's name, which finds both the input path and the stored phenix text.
class RamalyzeFormat : public testing::TestWithParam<std::string> {};

TEST_P(RamalyzeFormat, EqualsPhenixLineForLine)
{
    const std::string entry = GetParam();
    ShellRun r = shell(exe + " --format ramalyze " + quoted(test::ramalyze_entry_path(entry)));
    EXPECT_EQ(r.status, 0);
    // An exact match on standard error too: a note about one of these entries would fail its test.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, test::ramalyze_fixture(entry));
}

// gtest takes only letters, digits and underscores in a parameter's test name, so a file name such
// as pept.pdb cannot serve as it stands.
INSTANTIATE_TEST_SUITE_P(Entries, RamalyzeFormat, testing::ValuesIn(test::ramalyze_entries()),
                         test::entry_test_name);

// The tables' ss and rama_z columns carry phenix.rama_z's letters and z.
TEST(RamaZColumns, EqualPhenixPerResidue)
{
    ShellRun r = shell(exe + " --format tsv " + quoted((data / "1hpv.pdb").string()));
    ASSERT_EQ(r.status, 0);
    std::istringstream rows(r.out);
    std::string line;
    std::getline(rows, line);
    // The three names with their tabs make 18 characters. With the 16 cells required of each row
    // below, this fixes peptide, ss and rama_z at indices 13, 14 and 15.
    ASSERT_EQ(line.substr(line.size() - 18), "\tpeptide\tss\trama_z");
    std::vector<std::string> ours;
    while (std::getline(rows, line)) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string c; std::getline(cells, c, '\t');) f.push_back(c);
        // getline yields no cell after a final tab, so an empty rama_z would leave 15 cells; the
        // missing one is put back before the count is checked.
        if (line.back() == '\t') f.push_back("");
        ASSERT_EQ(f.size(), 16u) << line;
        // A residue without a z has nothing to compare with in phenix's list.
        if (f[15].empty()) continue;
        ours.push_back(f[6] + " " + f[14] + " " + f[15]);
    }
    // phenix's lines: "%4s %10s %1s (%7.2f, %7.2f) %7.4f"
    std::vector<std::string> theirs;
    std::istringstream fixture(test::read_file((data / "rama_z" / "1hpv.pdb.txt").string()));
    while (std::getline(fixture, line)) {
        // By the format above, the closing bracket falls at index 35 and z fills 37 to 43, so a
        // residue's line has at least 44 characters; other lines are skipped.
        if (line.size() < 44 || line[35] != ')') continue;
        // z is right-justified in seven places: a value such as 0.1234 comes with a space in
        // front, which the table's cell does not have.
        std::string z = line.substr(37);
        z.erase(0, z.find_first_not_of(' '));
        // The name's field is four wide, so its last three characters start at index 1; the ss
        // letter is at index 16. Entries carry no residue number: the two lists match only if both
        // run in the same order.
        theirs.push_back(line.substr(1, 3) + " " + line.substr(16, 1) + " " + z);
    }
    // Keeps the comparison from passing on two empty lists, should the fixture's layout stop
    // matching the filter.
    EXPECT_EQ(theirs.size(), 194u);
    EXPECT_EQ(ours, theirs);
}

TEST(PlotFormat, DefaultClassColourAndWidth)
{
    const std::string file = quoted((data / "structures" / "1orc.pdb").string());
    ShellRun plain = shell(exe + " " + file);  // standard output is a pipe: no colour
    EXPECT_EQ(plain.status, 0);
    EXPECT_NE(plain.out.find("\nGeneral ("), std::string::npos);
    EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
    // 61 Favored, 1 Allowed, 0 Outlier of 62, as phenix.ramalyze counts 1orc.
    EXPECT_NE(plain.out.find("  Favored 61   98.39%  (goal > 98%)\n  Allowed  1    1.61%\n"),
              std::string::npos);

    // An option given outright wins over both NO_COLOR and the pipe on standard output.
    ShellRun always = shell("NO_COLOR=1 " + exe + " --color always " + file);
    EXPECT_NE(always.out.find("\x1b[34m"), std::string::npos);
    ShellRun never = shell(exe + " --color never --class all --columns 40 " + file);
    for (const char* title : {"\nGeneral (", "\nGlycine (", "\ntrans-Pro (", "\ncis-Pro (1 residue)",
                              "\npre-Pro (", "\nIle/Val ("})
        EXPECT_NE(never.out.find(title), std::string::npos) << title;
    // The grid's width is the columns less 7, rounded down to an even number: 40 - 7 = 33, so 32
    // dashes.
    EXPECT_NE(never.out.find(" 180 +" + std::string(32, '-') + "+\n"), std::string::npos);

    for (const char* bad : {"--class Pro", "--color sometimes", "--columns 10", "--format xml"}) {
        ShellRun r = shell(exe + " " + bad + " " + file);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
    }
}

// Each panel's cells against a histogram of the TSV's rows worked out here:
// cell = floor((angle + 180) / 360 x cells), 'X' where any is an OUTLIER,
// else 'o' for one, the digit for 2 to 9, '*' beyond; the regions elsewhere.
// An angle printed within 0.0005 of a cell's edge may lie on either side
// (GLU A 179's psi is -10.00025, printed -10.000): the cells it may fall in
// are left unchecked.
TEST(PlotFormat, CellsHoldTheTablesResidues)
{
    const std::string file = quoted((data / "1tii.pdb").string());
    ShellRun tsv = shell(exe + " --format tsv " + file);
    ASSERT_EQ(tsv.status, 0);
    std::istringstream lines(tsv.out);
    std::string line;
    std::getline(lines, line);
    // An empty last cell is lost here, as getline yields nothing after a final tab. Callers that
    // need it append a tab: "a\t" gives one cell, "a\t\t" gives two.
    const auto split = [](const std::string& text) {
        std::vector<std::string> cells;
        std::istringstream in(text);
        for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
        return cells;
    };
    const std::vector<std::string> header = split(line);
    const auto column = [&header](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const std::size_t phi = column("phi"), psi = column("psi"), rama_class = column("class"),
                      evaluation = column("evaluation");
    struct Row {
        double phi, psi;
        std::string rama_class;
        bool outlier;
    };
    std::vector<Row> rows;
    while (std::getline(lines, line)) {
        const std::vector<std::string> cells = split(line + "\t");
        // Rows without a class are not evaluated and so not plotted. The test comes before
        // std::stod, which throws on an empty text.
        if (cells[rama_class].empty()) continue;
        rows.push_back({std::stod(cells[phi]), std::stod(cells[psi]), cells[rama_class],
                        cells[evaluation] == "OUTLIER"});
    }
    // Enough residues that the cell checks below have something to compare.
    ASSERT_GT(rows.size(), 600u);

    for (const int columns : {80, 27}) {
        // 80 columns give a grid of 72 by 36, 27 give 20 by 10; the second crowds the same
        // residues into far fewer cells.
        const int across = (columns - 7) / 2 * 2, down = across / 2;
        ShellRun plot =
            shell(exe + " --color never --class all --columns " + std::to_string(columns) + " " + file);
        ASSERT_EQ(plot.status, 0);
        int more_than_nine = 0;
        for (const char* name : {"General", "Glycine", "trans-Pro", "cis-Pro", "pre-Pro", "Ile/Val"}) {
            // The clamp matters at +180 degrees, where the formula gives the number of cells
            // itself, one past the last index.
            const auto cell_of = [](double degrees, int cells) {
                return std::clamp(static_cast<int>(std::floor((degrees + 180.0) / 360.0 * cells)), 0,
                                  cells - 1);
            };
            std::vector<int> count(static_cast<std::size_t>(across * down), 0);
            std::vector<bool> outlier(count.size(), false), unsure(count.size(), false);
            for (const Row& row : rows) {
                if (row.rama_class != name) continue;
                // Rows run downwards from psi +180, hence the reversal. On the 72 by 36 grid, phi
                // -60 and psi -40 fall in cell 24 of row 35 - 14 = 21.
                const int i = cell_of(row.phi, across), r = down - 1 - cell_of(row.psi, down);
                const auto at = static_cast<std::size_t>(r * across + i);
                const int i_low = cell_of(row.phi - 0.0005, across),
                          i_high = cell_of(row.phi + 0.0005, across);
                // The lower psi gives the higher row number. A printed psi of -10.000 on 36 rows
                // spans rows 18 and 19, so both are marked unsure.
                const int r_high = down - 1 - cell_of(row.psi - 0.0005, down),
                          r_low = down - 1 - cell_of(row.psi + 0.0005, down);
                if (i_low != i_high || r_low != r_high) {
                    for (int rr = r_low; rr <= r_high; ++rr)
                        for (int ii = i_low; ii <= i_high; ++ii)
                            unsure[static_cast<std::size_t>(rr * across + ii)] = true;
                }
                // A residue near an edge is still counted where its printed angles put it; the
                // count cannot mislead, since that cell is among those marked unsure.
                ++count[at];
                outlier[at] = outlier[at] || row.outlier;
            }
            const std::size_t title = plot.out.find(std::string("\n") + name + " (");
            ASSERT_NE(title, std::string::npos) << name;
            std::size_t at = plot.out.find("+\n", title) + 2;  // the first row, after the top border
            // Each step moves to the character after the next line end, so at is the start of row
            // r.
            for (int r = 0; r < down; ++r, at = plot.out.find('\n', at) + 1) {
                // Six characters of label and border come before the cells, as in " 180 +".
                const std::string grid = plot.out.substr(at + 6, static_cast<std::size_t>(across));
                for (int i = 0; i < across; ++i) {
                    const auto k = static_cast<std::size_t>(r * across + i);
                    const int n = count[k];
                    // An outlier takes precedence over any count. The '?' is never looked for in
                    // the plot: it stands for an empty cell, where any of the background
                    // characters will do. Nine residues give '9', ten give '*'.
                    const char expected = outlier[k] ? 'X'
                                          : n == 0   ? '?'
                                          : n == 1   ? 'o'
                                          : n <= 9   ? static_cast<char>('0' + n)
                                                     : '*';
                    const char shown = grid[static_cast<std::size_t>(i)];
                    if (unsure[k]) continue;
                    if (expected == '?')
                        EXPECT_NE(std::string(" .:").find(shown), std::string::npos)
                            << name << " " << r << " " << i;
                    else
                        EXPECT_EQ(shown, expected) << name << " " << columns << " row " << r << " cell " << i;
                    more_than_nine += n > 9;
                }
            }
        }
        // Without a compared cell of more than nine residues at this width, the crowded case would
        // go untested.
        EXPECT_GT(more_than_nine, 0) << columns;
    }
}

TEST(VersionText, CarriesTheAttribution)
{
    ShellRun r = shell(exe + " --version");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Richardson Laboratory"), std::string::npos);
    EXPECT_NE(r.out.find("CC BY 4.0"), std::string::npos);
    EXPECT_NE(r.out.find("doi:10.1002/pro.3330"), std::string::npos);
}

// Rows of a TSV run without its file column.
std::vector<std::string> rows_without_file(const std::string& tsv)
{
    // The two inputs have different paths, so the file cells differ even when all else agrees. The
    // cut keeps the tab that follows, and the header line goes through it as well.
    std::vector<std::string> rows;
    std::istringstream in(tsv);
    for (std::string line; std::getline(in, line);) rows.push_back(line.substr(line.find('\t')));
    return rows;
}

std::size_t lines_in(const std::string& text)
{
    // Counts line ends, so a last line without one is not included.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(LeftJustifiedNames, ReadAsTheirWriterMeantWithOneNote)
{
    // pept.pdb with every name moved to column 13 and no element columns.
    const std::string moved = quoted((data / "ramalyze_variants" / "left-justified-pept-0.pdb.gz").string());
    const ShellRun original = shell(exe + " --format tsv " + quoted((data / "pept.pdb").string()));
    const ShellRun tsv = shell(exe + " --format tsv " + moved);
    EXPECT_EQ(tsv.status, 0);
    EXPECT_EQ(rows_without_file(tsv.out), rows_without_file(original.out));
    // One note for the whole file, however many names were moved.
    EXPECT_EQ(lines_in(tsv.err), 1u) << tsv.err;
    EXPECT_NE(tsv.err.find("column 13"), std::string::npos) << tsv.err;
    // The plot counts what phenix counts on pept.pdb itself (11 residues).
    const ShellRun plot = shell(exe + " " + moved);
    EXPECT_NE(plot.out.find("Residues with phi and psi: 11 "), std::string::npos) << plot.out;
    EXPECT_EQ(lines_in(plot.err), 1u) << plot.err;
}

TEST(ModifiedResidues, NotEvaluatedByDefaultEvaluatedByParentOnRequest)
{
    // 1hpv's first 24 residues of two chains, residue A 11 renamed HYP.
    const std::string file = quoted((data / "ramalyze_variants" / "hyp-1hpv-2.pdb.gz").string());
    // The row from the key to its line end, or an empty string when the key is absent, which the
    // caller checks before looking inside.
    const auto row_of = [](const std::string& tsv, const std::string& key) {
        const std::size_t at = tsv.find(key);
        return at == std::string::npos ? std::string() : tsv.substr(at, tsv.find('\n', at) - at);
    };
    const ShellRun plain = shell(exe + " --format tsv " + file);
    EXPECT_EQ(plain.status, 0);
    // The HYP row and its two neighbours keep their angles, not their cells.
    for (const char* key : {"\tA\t10\t\t\tLEU\t", "\tA\t11\t\t\tHYP\t", "\tA\t12\t\t\tTHR\t"}) {
        const std::string row = row_of(plain.out, key);
        ASSERT_FALSE(row.empty()) << key;
        // Four tabs before the peptide cell mean that the three cells ahead of it are empty.
        EXPECT_NE(row.find("\t\t\t\ttrans"), std::string::npos) << row;
    }
    EXPECT_EQ(lines_in(plain.err), 1u) << plain.err;
    // The three are HYP 11 and its neighbours 10 and 12, told in a single note.
    EXPECT_NE(plain.err.find("3 residues not evaluated"), std::string::npos) << plain.err;
    EXPECT_NE(plain.err.find("(HYP)"), std::string::npos) << plain.err;

    const ShellRun parent = shell(exe + " --format tsv --evaluate-modified " + file);
    EXPECT_EQ(parent.err, "");
    EXPECT_NE(row_of(parent.out, "\tA\t11\t\t\tHYP\t").find("\ttrans-Pro\t"), std::string::npos);
    // HYP takes its parent's class for itself, but the residue before it stays General and does
    // not become pre-Pro.
    EXPECT_NE(row_of(parent.out, "\tA\t10\t\t\tLEU\t").find("\tGeneral\t"), std::string::npos);
}

TEST(RamalyzeFormat, SeveralFilesNameTheirBlocks)
{
    const std::string a = test::ramalyze_entry_path("pept.pdb"), b = test::ramalyze_entry_path("seven.pdb");
    const ShellRun r = shell(exe + " --format ramalyze " + quoted(a) + " " + quoted(b));
    EXPECT_EQ(r.status, 0);
    // Blocks follow the order of the arguments, each under its path as given. A single file gets
    // no such line, as the comparison with the bare fixture above requires.
    EXPECT_EQ(r.out, "file: " + a + "\n" + test::ramalyze_fixture("pept.pdb") + "file: " + b + "\n" +
                         test::ramalyze_fixture("seven.pdb"));
}

}  // namespace
}  // namespace phipsi
