#include "formats/terminal_plot.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace phipsi {
namespace {

BackboneRow residue(int seqnum, const char* resname, std::optional<double> phi, std::optional<double> psi,
                    std::optional<double> omega)
{
    BackboneRow r;
    r.chain = "A";
    r.seqnum = seqnum;
    r.resname = resname;
    r.phi = phi;
    r.psi = psi;
    r.omega = omega;
    return r;
}

// A small structure; every residue of the General class sits on a bin
// centre, so its score is a line of the table.
std::vector<BackboneRow> small_structure()
{
    std::vector<BackboneRow> rows;
    rows.push_back(residue(1, "MET", std::nullopt, 150, std::nullopt));
    rows.push_back(residue(2, "ALA", -63, -43, 180));   // General -63 -43 1.0: Favored
    rows.push_back(residue(3, "GLY", 79, -173, -178));  // Glycine: Favored
    rows.push_back(residue(4, "LYS", -179, -1, 175));   // General -179 -1 6.31e-5: OUTLIER
    rows.back().altloc = 'A';
    rows.push_back(residue(4, "LYS", -65, -41, 175));  // General -65 -41 0.958: Favored
    rows.back().altloc = 'B';
    rows.back().counted_conformer = false;
    rows.push_back(residue(5, "SER", -57, -45, 179));  // pre-Pro: Favored
    rows.back().before_proline = true;
    rows.push_back(residue(6, "PRO", -75, 155, 5));      // cis-Pro: Favored; a cis bond
    rows.push_back(residue(7, "ASN", -119, 113, -120));  // General 0.203: Favored; twisted
    rows.push_back(residue(8, "GLU", 61, -119, 180));    // General 61 -119 0.0077: Allowed
    return rows;
}

// Worked out by hand. 27 columns: 20 cells of 18 degrees across, 10 of 36
// down; the regions are phenix's evaluator at the cell centres
// (tests/data/plot/general_20x10.txt, made by make_plot_background.py).
// Residues, cell = floor((phi + 180) / 18), row from the top
// = 9 - floor((psi + 180) / 36):
//   ALA 2 (-63, -43) and LYS 4 B (-65, -41): cell 6, row 6, '2'
//   LYS 4 A (-179, -1): cell 0, row 5, 'X'
//   ASN 7 (-119, 113): cell 3, row 1, 'o'
//   GLU 8 (61, -119): cell 13, row 8, 'o'
// Labels: an angle's cell is floor(degrees from the axis's start / 18) across
// (-90: cell 5, 0: cell 10, 90: cell 15, each number's first digit over it,
// after 6 columns of margin and border) and floor(.../ 36) down (90: row 2,
// 0: row 5, -90: row 7).
// Counts over blank or A conformers with phi and psi: 7; Favored ALA GLY SER PRO
// ASN = 5 (71.43%), Allowed GLU = 1 (14.29%), OUTLIER LYS A = 1 (14.29%).
// LYS A score 6.31e-5 = 0.0063% -> 0.01.
constexpr const char* small_plot = R"(small.pdb
Ramachandran plot: ':' favored, '.' allowed, 'X' a cell with an outlier
Residues in a cell: 'o' one, '2' to '9' that many, '*' ten or more
General (5 residues)
 psi
 180 +--------------------+
     |:::::::      ..    .|
     |.::o::::.           |
  90 |..::::       .      |
     | ....:      ::      |
     | .:::.       :.     |
   0 |X..::::      ..     |
     | ..:::2:.    ..     |
 -90 | .....              |
     |  ...       .o      |
     |......       .      |
-180 +--------------------+
     -180 -90   0    90 180
               phi
Residues with phi and psi: 7 (alternate location A where there are several)
  Favored 5   71.43%  (goal > 98%)
  Allowed 1   14.29%
  OUTLIER 1   14.29%  (goal < 0.2%)
Outliers: 1
  A 4 LYS (altloc A)  General  score 0.01%  phi -179.00  psi -1.00
Cis peptides: 1 before proline, 0 before other residues
  A 6 PRO  omega 5.00
Twisted peptides: 0 before proline, 1 before other residues
  A 7 ASN  omega -120.00
)";

TEST(TerminalPlot, SmallStructureWorkedOutByHand)
{
    const auto rows = small_structure();
    PlotOptions options;
    options.columns = 27;
    options.title = "small.pdb";
    std::string out;
    write_terminal_plot(rows, options, out);
    EXPECT_EQ(out, small_plot);
}

std::string without_colour(const std::string& text)
{
    return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), "");
}

TEST(TerminalPlot, ColourChangesNoCharacter)
{
    const auto rows = small_structure();
    PlotOptions options;
    options.columns = 27;
    options.title = "small.pdb";
    options.color = true;
    std::string out;
    write_terminal_plot(rows, options, out);
    EXPECT_EQ(without_colour(out), small_plot);
    EXPECT_NE(out.find("\x1b[1;31mX\x1b[0m"), std::string::npos);  // the outlier stands out in red
    EXPECT_NE(out.find("\x1b[1m2\x1b[0m"), std::string::npos);     // a count is drawn as a residue is
    EXPECT_NE(out.find("\x1b[1;31m  A 4 LYS (altloc A)"), std::string::npos);
    // Every line ends with the default colours back.
    for (std::size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at + 1)) {
        const std::string before = out.substr(0, at);
        const auto last_escape = before.rfind("\x1b[");
        if (last_escape != std::string::npos) {
            EXPECT_EQ(before.substr(last_escape, 4), "\x1b[0m") << before;
        }
    }
}

// General residues heaped so that cells hold 1, 2, 9, 10 and 12, and an
// outlier shares its cell with an Allowed residue. Cells and rows as above;
// the evaluations are phenix's (cctbx's rama_eval): (-179, 75) OUTLIER,
// (-177, 101) Allowed.
std::vector<BackboneRow> heaps()
{
    std::vector<BackboneRow> rows;
    int n = 0;
    const auto add = [&](double phi, double psi) { rows.push_back(residue(++n, "ALA", phi, psi, 180)); };
    for (int k = 0; k < 12; ++k) add(-124 + k, 115 + 2 * k);  // cell 3, row 1
    for (int k = 0; k < 10; ++k) add(-106 + k, 120);          // cell 4, row 1
    for (int k = 0; k < 9; ++k) add(-70 + k, -45);            // cell 6, row 6
    add(60, 40);                                              // cell 13, row 3
    add(65, 50);
    add(-90, 0);    // the lower corner of cell 5, row 4
    add(-179, 75);  // cell 0, row 2
    add(-177, 101);
    return rows;
}

TEST(TerminalPlot, CellsCountTheirResidues)
{
    const auto rows = heaps();
    PlotOptions options;
    options.columns = 27;
    std::string out;
    write_terminal_plot(rows, options, out);
    ASSERT_NE(out.find("\nGeneral (36 residues)\n"), std::string::npos);
    const std::size_t top = out.find(" 180 +--------------------+\n");
    const std::size_t bottom = out.find("-180 +--------------------+\n");
    ASSERT_NE(top, std::string::npos);
    ASSERT_NE(bottom, std::string::npos);
    // tests/data/plot/general_20x10.txt with the residues on top.
    EXPECT_EQ(out.substr(top, bottom - top), R"( 180 +--------------------+
     |:::::::      ..    .|
     |.::**:::.           |
  90 |X.::::       .      |
     | ....:      :2      |
     | .:::o       :.     |
   0 | ..::::      ..     |
     | ..:::9:.    ..     |
 -90 | .....              |
     |  ...       ..      |
     |......       .      |
)");
}

TEST(TerminalPlot, AllClassesLeaveOutTheEmptyOnes)
{
    const auto rows = small_structure();
    PlotOptions options;
    options.rama_class = std::nullopt;
    std::string out;
    write_terminal_plot(rows, options, out);
    std::size_t at = 0;
    for (const char* title :
         {"General (5 residues)", "Glycine (1 residue)", "cis-Pro (1 residue)", "pre-Pro (1 residue)"}) {
        at = out.find(std::string("\n") + title + "\n", at);
        ASSERT_NE(at, std::string::npos) << title;
    }
    EXPECT_EQ(out.find("trans-Pro ("), std::string::npos);
    EXPECT_EQ(out.find("Ile/Val ("), std::string::npos);
    EXPECT_NE(out.find("phi\nNo residues, not drawn: trans-Pro, Ile/Val\nResidues with phi and psi: 7 "),
              std::string::npos);
    // 80 columns: 72 cells across, the widest line 79 characters.
    std::size_t widest = 0;
    for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        widest = std::max(widest, end - start);
    EXPECT_EQ(widest, 79u);
    EXPECT_NE(out.find(" 180 +" + std::string(72, '-') + "+\n"), std::string::npos);

    // Nothing at all: no grid, one line naming all six.
    out.clear();
    write_terminal_plot({}, options, out);
    EXPECT_EQ(out.find(" psi\n"), std::string::npos);
    EXPECT_NE(out.find("\nNo residues, not drawn: General, Glycine, trans-Pro, cis-Pro, pre-Pro, Ile/Val\n"),
              std::string::npos);
}

TEST(TerminalPlot, NoResidues)
{
    std::string out;
    write_terminal_plot({}, PlotOptions{}, out);
    EXPECT_NE(
        out.find(
            "Residues with phi and psi: 0 (alternate location A where there are several)\n  Favored 0    0.00%"),
        std::string::npos);
    EXPECT_NE(out.find("Outliers: none\n"), std::string::npos);
}

}  // namespace
}  // namespace phipsi
