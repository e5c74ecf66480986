// Bad input of every kind a user, a broken file or a hostile file can give:
// each row is one whole run, checked for its exit status, its console text
// and the output file it leaves. Expected text is built here from the
// dialogue and report layouts, field by field.
#include "pdbtext/pdb_source.hpp"

#include "support/capture.hpp"
#include "support/lines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace phipsi {
namespace {

namespace fs = std::filesystem;
using test::Result;

const std::string crlf = "\r\n";

std::string repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// An integer field of width w: right-justified, w asterisks when too wide.
std::string field(long long v, std::size_t w)
{
    std::string s = std::to_string(v);
    return s.size() > w ? std::string(w, '*') : std::string(w - s.size(), ' ') + s;
}

// ---------------------------------------------------------------------------
// Coordinate records, built column by column so that any field can hold
// anything: an 80-column ATOM (or HETATM) line.

struct Fields {
    std::string name;     // columns 13-16
    std::string res;      // columns 17-22
    std::string num;      // columns 23-29
    std::string x, y, z;  // columns 31-38, 39-46, 47-54
};

std::string record(const Fields& f, const char* kind = "ATOM  ")
{
    std::string r(80, ' ');
    auto at = [&r](int col, const std::string& s) { r.replace(col - 1, s.size(), s); };
    at(1, kind);
    at(13, f.name);
    at(17, f.res);
    at(23, f.num);
    at(31, f.x);
    at(39, f.y);
    at(47, f.z);
    at(55, "  1.00 30.00");
    return r;
}

// Residue number as a standard record writes it: columns 23-26, then 3 blanks.
std::string num(int n) { return field(n, 4) + "   "; }

// Main-chain atoms of three consecutive residues of a real structure (pept,
// residues 6 to 8). The middle one has phi 90.380, psi -27.951 and omega
// -179.858 by an independent program: printed 90.4 and -28.0, outside every
// allowed box, in the lower right quadrant.
const char* const tripleatoms[3][3][4] = {
    {{" N  ", "  -1.838", "  -2.904", "  21.943"},
     {" CA ", "  -3.165", "  -2.295", "  21.956"},
     {" C  ", "  -4.242", "  -3.339", "  21.698"}},
    {{" N  ", "  -4.087", "  -4.506", "  22.315"},
     {" CA ", "  -5.063", "  -5.564", "  22.138"},
     {" C  ", "  -4.781", "  -6.514", "  20.988"}},
    {{" N  ", "  -4.092", "  -6.046", "  19.948"},
     {" CA ", "  -3.771", "  -6.883", "  18.787"},
     {" C  ", "  -2.646", "  -7.877", "  19.066"}},
};

// The nine records, residue by residue, N, CA, C. res holds columns 17-22.
std::vector<Fields> triple(const std::string (&res)[3], const std::string (&nums)[3])
{
    std::vector<Fields> v;
    for (int r = 0; r < 3; ++r)
        for (const auto& a : tripleatoms[r]) v.push_back({a[0], res[r], nums[r], a[1], a[2], a[3]});
    return v;
}

std::vector<Fields> triple() { return triple({" LEU E", " ALA E", " GLU E"}, {num(6), num(7), num(8)}); }

std::string lines(const std::vector<Fields>& recs, const std::string& end = "\n")
{
    std::string s;
    for (const auto& f : recs) s += record(f) + end;
    return s;
}

// ---------------------------------------------------------------------------
// What the run writes, from its layouts.

// How the dialogue goes: which optional questions come and where it stops.
struct Flow {
    std::string outname = "x.pdb.DHPL.txt";
    std::string diagnostics;  // reader lines between the range answer and the read summary
    int natoms = 0, nres = 0, nuse = 0;
    bool mode2 = false;          // the single-symbol question comes
    bool glycinesymbol = false;  // the glycine-symbol question comes
    bool pause = true;           // some residue is bad, so the final pause comes
};

// The console text written before each answer is read, one piece per question.
std::vector<std::string> consolepieces(const Flow& f)
{
    std::vector<std::string> p;
    p.push_back(crlf + crlf + std::string(9, ' ') + std::string(34, '+') + crlf +
                "          R A M A C H A N D R A N  P L O T" + crlf +
                "             O N  L I N E  P R I N T E R" + crlf + std::string(9, ' ') +
                std::string(34, '+') + crlf + "               r47 version 18-JAN-2002" + crlf + crlf + crlf +
                " > Input PDB file: ");
    p.push_back(" > Chain id (number) to plot? [CR=all]: ");
    p.push_back(" > Residue number to plot? start & end [CR=all]: ");
    p.push_back(f.diagnostics + crlf + "\t\tRead " + field(f.natoms, 5) + " atoms" + crlf + "\t\t     " +
                field(f.nres, 5) + " residues" + crlf + crlf + "\t\t Use " + field(f.nuse, 5) + " residues" +
                crlf + crlf + " > Output to file? [*Yes/No]: ");
    p.push_back(crlf + " >> Outout file is " + f.outname + crlf + crlf + " > Any title/comment: ");
    p.push_back(" > Do you need table of phi-psi? [Yes or No*]: ");
    p.push_back(crlf + " >> Plotting simbol? [1.one letter AA code* or 2.other single simbol]: ");
    if (f.mode2) p.push_back(" >> Single simbol? [CR=+]: ");
    p.push_back(" >> Remove glycine residue? [Yes* or No]: ");
    if (f.glycinesymbol) p.push_back(" >> Sepcial simbol for glycine? [CR=G]: ");
    p.push_back(" >> How many columns for horizontal axis?" + crlf + "     [CR=124 for 16H x 8V pitch]: ");
    p.push_back(" >> How many rows for vertical?" + crlf +
                "     [CR=auto ratio depending on horizontal pitch]: ");
    if (f.pause) p.push_back(crlf + crlf + " >> OK? ");
    return p;
}

std::string wholeconsole(const Flow& f)
{
    std::string s;
    for (const auto& p : consolepieces(f)) s += p;
    return s;
}

std::string header(const std::string& outname)
{
    return " N O N - G R A P H I C A L   R A M A C H A N D R A N   P L O T     v.18-JAN-2002" + crlf +
           " > Outout file is " + outname + crlf + " > DATE " + std::string(40, '#') + crlf +
           " > Use mono-space font to print" + crlf + crlf + crlf;
}

// One entry of the angle table or the bad-angle list: 25 characters.
std::string entry(const std::string& label, const std::string& text, const std::string& phi,
                  const std::string& psi)
{
    return "  " + label + text + " " + phi + psi;
}

std::string entrylines(const std::vector<std::string>& entries)
{
    std::string s;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        s += entries[i];
        if (i % 5 == 4 || i + 1 == entries.size()) s += crlf;
    }
    return s;
}

const std::string colheaders = repeat("   Residue    phi    psi ", 5);

std::string angletable(const std::vector<std::string>& entries)
{
    return crlf + "   List of all torsional angles:" + crlf + crlf + colheaders + crlf + crlf +
           (entries.empty() ? crlf : entrylines(entries)) + crlf +
           "   *The degree of 1000 and 2000 means the error of distance and lack of main chain "
           "atom, respectively." +
           crlf + "    The first and last residues are not included to the calculation" + crlf + crlf + crlf;
}

// The bad-angle list with entries in the lower right quadrant only.
std::string lowerright(const std::vector<std::string>& entries)
{
    return crlf + crlf + "   List of residues with bad angle:" + crlf + crlf +
           "   [[ LOWER RIGHT ]] 0 < phi < 180, -180 < psi < 0" + crlf + colheaders + crlf +
           entrylines(entries);
}

const std::string defaultresolution =
    "    *Resolution: horizontal =  2.903 degree   vertical =  6.000 degree ( 124 x  60 columns)";
const std::string allchains = "    *All chains are plotted";

std::string allplotted(int nuse) { return "    *All" + field(nuse, 5) + " AA-residues are plotted"; }

// What the output file holds from the plot on.
struct Plot {
    std::string title = std::string(80, ' ');
    int nrow = 60;
    std::string drawn;  // the characters of the residues drawn in the grid, sorted
    std::string resolution = defaultresolution;
    std::string chain = allchains;
    std::string range;  // empty: all residues
    std::string lists;  // non-trans and bad-angle lists
};

std::string summary(const Plot& p, int nres, int nuse)
{
    return crlf +
           "    *Number of residues is indicated by 2-9, and residues more than 10 are "
           "represented by *." +
           crlf + p.resolution + crlf + "    *Total" + field(nres, 5) + " residues are read from input" +
           crlf + p.chain + crlf + (p.range.empty() ? allplotted(nuse) : p.range) + crlf;
}

// Checks the output file: head (header and table) exactly, then a grid of
// the expected size with the title and exactly the residues expected, then
// the summary lines and the lists exactly, and nothing after them.
void checkoutput(const std::string& output, const std::string& head, const Plot& p, int nres, int nuse)
{
    std::string out = test::mask_date(output);
    ASSERT_EQ(out.substr(0, head.size()), head);
    std::size_t at = head.size();
    std::vector<std::string> grid;
    for (int i = 0; i < p.nrow + 5; ++i) {
        std::size_t e = out.find(crlf, at);
        ASSERT_NE(e, std::string::npos) << "grid line " << i;
        grid.push_back(out.substr(at, e - at));
        at = e + 2;
    }
    EXPECT_EQ(grid[0], "  psi" + std::string(10, ' ') + p.title);
    std::string drawn;
    for (int j = 2; j < p.nrow + 2; ++j)  // grid rows: lead of 5, then the cells
        for (char c : grid[j].substr(5))
            if (c != ' ' && c != '|' && c != '+' && c != '.') drawn += c;
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, p.drawn);
    EXPECT_EQ(out.substr(at), summary(p, nres, nuse) + p.lists);
}

// ---------------------------------------------------------------------------
// Coordinate files. Every row answers x.pdb, the defaults, and yes to the
// angle table, so the table shows what became of every residue.

const std::string tableanswers = "x.pdb\n\n\n\n\ny\n\n\n\n\n\n";

const std::string lf2000 = " 2000.0";

struct CoordRow {
    const char* name;
    std::string pdb;
    Flow flow;
    std::vector<std::string> table;
    Plot plot;
};

void checkcoordinates(const CoordRow& row, const Result& r)
{
    SCOPED_TRACE(row.name);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(r.console, wholeconsole(row.flow));
    checkoutput(r.output, header(row.flow.outname) + angletable(row.table), row.plot, row.flow.nres,
                row.flow.nuse);
}

Flow counts(int natoms, int nres, int nuse, bool pause, std::string diagnostics = "")
{
    Flow f;
    f.natoms = natoms;
    f.nres = nres;
    f.nuse = nuse;
    f.pause = pause;
    f.diagnostics = std::move(diagnostics);
    return f;
}

Plot drawing(std::string drawn, std::string lists = "")
{
    Plot p;
    p.drawn = std::move(drawn);
    p.lists = std::move(lists);
    return p;
}

// The two diagnostic lines of a coordinate field without a number.
std::string nonumber(const std::string& rec)
{
    return " PDB_CHECK> " + rec.substr(0, 70) + crlf + " PDB_XYZ> " + repeat("      0.0000", 3) + crlf;
}

std::string randombytes(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

// Whether some line of the text begins with this.
bool anylinestarts(const std::string& text, const std::string& start)
{
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, start.size(), start) == 0) return true;
        std::size_t e = text.find('\n', at);
        if (e == std::string::npos) break;
        at = e + 1;
    }
    return false;
}

std::vector<CoordRow> coordinaterows()
{
    std::vector<CoordRow> rows;
    const std::string e6 = entry("LEUE", "6   ", lf2000, lf2000);
    const std::string e8 = entry("GLUE", "8   ", lf2000, lf2000);
    const std::string bad7 = entry("ALAE", "7   ", "   90.4", "  -28.0");
    const std::string lost7 = entry("ALAE", "7   ", " 1000.0", " 1000.0");

    // The three residues as they are: the reference for the rows below.
    rows.push_back({"plain records",
                    lines(triple()),
                    counts(9, 3, 3, true),
                    {e6, bad7, e8},
                    drawing("A", lowerright({bad7}))});

    rows.push_back({"CR LF line ends",
                    lines(triple(), "\r\n"),
                    counts(9, 3, 3, true),
                    {e6, bad7, e8},
                    drawing("A", lowerright({bad7}))});

    // A CR alone ends no line: the file is one line, read as its first 80
    // columns, the first record.
    rows.push_back({"only CR line ends", lines(triple(), "\r"), counts(1, 1, 1, false), {e6}, drawing("")});

    rows.push_back({"empty file", "", counts(0, 0, 0, false), {}, drawing("")});

    {
        std::string bytes = randombytes(1 << 16, 20240601u);
        // The seed is fixed; make sure no line happens to start a record.
        for (const char* start : {"ATOM", "HETA", "END "})
            EXPECT_FALSE(anylinestarts(bytes, start)) << "the random bytes start a line with " << start;
        rows.push_back({"random binary bytes", bytes, counts(0, 0, 0, false), {}, drawing("")});
    }

    {
        std::vector<Fields> w;
        for (int k = 1; k <= 3; ++k)
            w.push_back({" O  ", " HOH W", num(k), "   1.000", "   2.000", "   3.000"});
        std::string pdb;
        for (const auto& f : w) pdb += record(f, "HETATM") + "\n";
        rows.push_back({"only water", pdb, counts(3, 3, 0, false), {}, drawing("")});
    }

    {
        // NUL bytes: instead of a coordinate (no number: diagnostics, 0.0),
        // before a number (skipped), inside an atom name (no longer a
        // main-chain atom) and inside a residue name (not recognised).
        auto recs = triple();
        recs[0].x = std::string(8, '\0');
        recs[7].y = std::string("\0 -6.883", 8);
        recs.insert(recs.begin() + 6,
                    Fields{std::string(" C\0 ", 4), " ALA E", num(7), "  -4.781", "  -6.514", "  20.988"});
        recs.push_back({" O  ", std::string(" GL\0 E", 6), num(9), "   1.000", "   2.000", "   3.000"});
        // The unrecognised last residue never enters the backbone window, so
        // the end of the data stores the middle residue's angles once more,
        // in the slot before the last (GLU 8). Sorting the two equal phi
        // values exchanges them.
        const std::string bad8 = entry("GLUE", "8   ", "   90.4", "  -28.0");
        rows.push_back({"NUL bytes inside records",
                        lines(recs),
                        counts(11, 4, 3, true, nonumber(record(recs[0]))),
                        {e6, bad7, bad8},
                        drawing("2", lowerright({bad8 + bad7}))});
    }

    {
        // 2005 residues of one CA atom each: only the first 2000 fit the
        // table, and the record that would open slot 2001 ends the reading
        // (with one console line) as the end of the data does. No residue has
        // three main-chain atoms; that end computes angles once, for slot
        // 1999, and every bond there is absent.
        std::string pdb;
        for (int k = 1; k <= 2005; ++k) {
            char x[16];
            std::snprintf(x, sizeof x, "%8.3f", 1.5 * (k % 1000));
            pdb += record({" CA ", " ALA A", num(k), x, "   0.000", "   0.000"}) + "\n";
        }
        std::vector<std::string> table;
        for (int k = 1; k <= 2000; ++k) {
            std::string text = std::to_string(k);
            text.resize(4, ' ');
            std::string a = k == 1999 ? " 1000.0" : lf2000;
            table.push_back(entry("ALAA", text, a, a));
        }
        rows.push_back({"more than 2000 residues", pdb,
                        counts(2000, 2000, 2000, false,
                               "     Residue table is full: only the first 2000 residues are read" + crlf),
                        table, drawing("")});
    }

    {
        // N, CA and C of the middle residue on one straight line: its phi and
        // psi have no plane to measure against and count as failed.
        std::vector<Fields> recs = {
            {" N  ", " ALA A", num(1), "  -3.000", "   1.000", "   0.000"},
            {" CA ", " ALA A", num(1), "  -2.000", "   2.000", "   0.000"},
            {" C  ", " ALA A", num(1), "  -1.000", "   1.000", "   0.000"},
            {" N  ", " ALA A", num(2), "   0.000", "   0.000", "   0.000"},
            {" CA ", " ALA A", num(2), "   1.500", "   0.000", "   0.000"},
            {" C  ", " ALA A", num(2), "   3.000", "   0.000", "   0.000"},
            {" N  ", " ALA A", num(3), "   4.000", "   1.000", "   0.000"},
            {" CA ", " ALA A", num(3), "   5.000", "   1.000", "   1.000"},
            {" C  ", " ALA A", num(3), "   6.000", "   1.000", "   1.000"},
        };
        rows.push_back({"collinear backbone atoms",
                        lines(recs),
                        counts(9, 3, 3, false),
                        {entry("ALAA", "1   ", lf2000, lf2000), entry("ALAA", "2   ", " 1000.0", " 1000.0"),
                         entry("ALAA", "3   ", lf2000, lf2000)},
                        drawing("")});
    }

    {
        // The middle CA's x holds no number for the scanner: it reads 0.0,
        // 4 A or more from its neighbours, so every angle over it fails.
        auto recs = triple();
        recs[4].x = "  12.3.4";
        rows.push_back({"coordinate 12.3.4",
                        lines(recs),
                        counts(9, 3, 3, false, nonumber(record(recs[4]))),
                        {e6, lost7, e8},
                        drawing("")});
    }

    {
        // Eight digits is more than single precision holds (99999999 reads
        // as 1e8); such an atom is far from every neighbour.
        auto recs = triple();
        recs[4].x = "99999999";
        recs[4].y = "-9999999";
        recs[0].z = "99999999";
        rows.push_back({"coordinates beyond single precision",
                        lines(recs),
                        counts(9, 3, 3, false),
                        {e6, lost7, e8},
                        drawing("")});
    }

    {
        // Seven digits fill the number columns; the text has room for four.
        auto recs = triple({" LEU E", " ALA E", " GLU E"}, {"1234566", "1234567", "1234568"});
        const std::string stars7 = entry("ALAE", "****", "   90.4", "  -28.0");
        rows.push_back(
            {"residue numbers of 7 digits",
             lines(recs),
             counts(9, 3, 3, true),
             {entry("LEUE", "****", lf2000, lf2000), stars7, entry("GLUE", "****", lf2000, lf2000)},
             drawing("A", lowerright({stars7}))});
    }

    {
        // Only the name makes a glycine: a glycine read as -7 is removed with
        // the glycines, so no bad residue is left and the run ends after the plot.
        auto recs = triple({" LEU E", " GLY E", " GLU E"}, {num(-6), num(-7), num(-8)});
        const std::string gly7 = entry("GLYE", "7   ", "   90.4", "  -28.0");
        rows.push_back({"negative residue numbers, glycine",
                        lines(recs),
                        counts(9, 3, 3, false),
                        {e6, gly7, e8},
                        drawing("")});
    }

    {
        // ... while any other residue read as -7 is no glycine: it is drawn
        // by its code and listed although glycines are removed.
        auto recs = triple({" LEU E", " ALA E", " GLU E"}, {num(-6), num(-7), num(-8)});
        rows.push_back({"negative residue numbers, not glycine",
                        lines(recs),
                        counts(9, 3, 3, true),
                        {e6, bad7, e8},
                        drawing("A", lowerright({bad7}))});
    }
    return rows;
}

TEST(BadInput, CoordinateFiles)
{
    for (const CoordRow& row : coordinaterows())
        checkcoordinates(row, test::run_in_memory(tableanswers, row.pdb));
}

// Line ends around column 80, where a line can be taken straight from the
// read data or has to be assembled. Each row: the bytes and the lines they
// hold, before blank filling.
TEST(BadInput, LineEndsAroundColumn80)
{
    const std::string a79(79, 'A'), a80(80, 'A');
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } rows[] = {
        // Found by fuzzing: the CR stayed in column 80 and the empty line
        // after it was taken as part of the same line.
        {"79 characters, CR LF, then an empty line", a79 + "\r\n\nATOM", {a79, "", "ATOM"}},
        {"79 characters, CR LF", a79 + "\r\nATOM\n", {a79, "ATOM"}},
        {"80 characters, CR LF", a80 + "\r\nATOM\n", {a80, "ATOM"}},
        {"80 characters, LF, then an empty line", a80 + "\n\nATOM", {a80, "", "ATOM"}},
        {"81 characters, LF", a80 + "Z\nATOM\n", {a80, "ATOM"}},
        {"81 characters, CR LF, then an empty line", a80 + "Z\r\n\nATOM", {a80, "", "ATOM"}},
        {"a CR in column 80 of a longer line", a79 + "\rZZ\nATOM\n", {a79 + "\r", "ATOM"}},
        {"a CR as the last byte", a80 + "\nATOM\r", {a80, "ATOM"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PdbSource source(row.bytes);
        std::vector<std::string> got = test::all_lines(source);
        std::vector<std::string> want;
        for (std::string l : row.lines) {
            l.resize(80, ' ');
            want.push_back(l);
        }
        EXPECT_EQ(got, want);
    }
}

// ---------------------------------------------------------------------------
// Console answers, against the three plain residues; no table.

struct AnswerRow {
    const char* name;
    std::vector<std::string> answers;  // each with its own line end
    Flow flow;
    Plot plot;
};

std::string join(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& a : v) s += a;
    return s;
}

std::vector<std::string> ended(std::vector<std::string> answers, const std::string& end)
{
    for (auto& a : answers) a += end;
    return answers;
}

const std::vector<std::string> defaults = {"x.pdb", "", "", "", "", "", "", "", "", "", ""};

std::vector<AnswerRow> answerrows()
{
    const std::string bad7 = entry("ALAE", "7   ", "   90.4", "  -28.0");
    const Flow plain = counts(9, 3, 3, true);
    const Plot plot = drawing("A", lowerright({bad7}));
    std::vector<AnswerRow> rows;

    rows.push_back({"LF", ended(defaults, "\n"), plain, plot});
    rows.push_back({"CR alone", ended(defaults, "\r"), plain, plot});
    rows.push_back({"CR LF", ended(defaults, "\r\n"), plain, plot});
    {
        // A CR LF right after a CR is an empty answer of its own.
        std::vector<std::string> a = {"x.pdb\r", "\r\n", "\n", "\r",   "\r\n", "\r",
                                      "\r\n",    "\n",   "\r", "\r\n", "\r"};
        rows.push_back({"mixed line ends", a, plain, plot});
    }
    {
        // Only the first 80 characters of an answer count; the rest of the
        // line is dropped, not kept for the next question. (A file name
        // that goes on past column 80 is refused instead.)
        std::string big = "x.pdb" + std::string(9995, ' ');
        std::string chain = std::string(79, ' ') + "3" + std::string(9920, '9');
        std::string range = std::string(78, ' ') + "6 8" + std::string(9919, ' ');  // 8 is column 81
        std::string title;
        for (int i = 0; i < 10000; ++i) title += static_cast<char>('a' + i % 26);
        std::vector<std::string> a = {
            big, chain, range, "y" + std::string(9999, 'n'), title, "n" + std::string(9999, 'y')};
        for (int i = 0; i < 5; ++i) a.push_back(std::string(10000, ' '));
        Flow f = plain;
        Plot p = plot;
        p.title = title.substr(0, 80);
        p.chain = "    *Chain  3 is chosed to plot";
        rows.push_back({"answers of 10,000 characters", ended(a, "\n"), f, p});
    }
    {
        // Bytes that are no digits are skipped before a number and end one;
        // a first character other than the named ones takes the default.
        std::string title;
        for (int c = 0x80; c < 0xd0; ++c) title += static_cast<char>(c);
        std::vector<std::string> a = {"x\x01\xfe.pdb",
                                      std::string("\x01\x80\xff"
                                                  "7\0"
                                                  "9",
                                                  6),
                                      "\x7f",
                                      std::string("\0n", 2),
                                      title,
                                      "\xffy",
                                      "\x80"
                                      "2",
                                      "\x01",
                                      std::string("\0", 1),
                                      "\xfe",
                                      "\x7f",
                                      "\xff\xfe"};
        Flow f = plain;
        f.outname = "x\x01\xfe.pdb.DHPL.txt";
        f.mode2 = true;
        Plot p = plot;
        p.title = title;
        p.chain = "    *Chain  7 is chosed to plot";
        p.drawn = "\x01";
        rows.push_back({"binary bytes", ended(a, "\n"), f, p});
    }
    {
        std::vector<std::string> a = {"x.pdb", "\t7\t", "\t6\t8\t", "\tn",  "\tT\t", "\ty",
                                      "\t2",   "\t",    "\tn",      "\t\t", "\t",    ""};
        Flow f = plain;
        f.mode2 = true;
        Plot p = plot;
        p.title = "\tT\t" + std::string(77, ' ');
        p.chain = "    *Chain  7 is chosed to plot";
        p.range = "    *Plotted    3 AA-residues are from    6 to    8";
        p.drawn = "\t";
        rows.push_back({"TABs", ended(a, "\n"), f, p});
    }
    {
        // Beyond the 32-bit range a number rounds to the most negative
        // integer: the chain prints as asterisks, the range starts there,
        // and the plot's questions fall to their defaults.
        std::vector<std::string> a = {"x.pdb", "99999999999",  "-99999999999 8", "", "", "", "99999999999",
                                      "",      "-99999999999", "99999999999",    ""};
        Plot p = plot;
        p.chain = "    *Chain*** is chosed to plot";
        p.range = "    *Plotted    3 AA-residues are from***** to    8";
        rows.push_back({"numbers beyond the 32-bit range", ended(a, "\n"), plain, p});
    }
    {
        // Single precision: 2.49999999 reads as 2.5 (chain 3), 99.4999999 as
        // 99.5 (100 columns), 20.4999999 as 20.5 (21 rows, raised to 22).
        std::vector<std::string> a = {"x.pdb", "2.49999999", "",           "",           "", "",
                                      "",      "",           "99.4999999", "20.4999999", ""};
        Plot p = plot;
        p.chain = "    *Chain  3 is chosed to plot";
        p.nrow = 22;
        p.resolution = "    *Resolution: horizontal =  3.600 degree   vertical = 16.364 degree ( 100 x  22 "
                       "columns)";
        rows.push_back({"numbers beyond single precision", ended(a, "\n"), plain, p});
    }
    return rows;
}

TEST(BadInput, ConsoleAnswers)
{
    const std::string pdb = lines(triple());
    for (const AnswerRow& row : answerrows()) {
        SCOPED_TRACE(row.name);
        Result r = test::run_in_memory(join(row.answers), pdb);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.errors, "");
        EXPECT_EQ(r.console, wholeconsole(row.flow));
        checkoutput(r.output, header(row.flow.outname), row.plot, 3, 3);
    }
}

// The end of the console input at each question in turn ends the run with
// status 2 and a report, and everything written before it stays: no more,
// no less. The answers ask for the table, symbol mode 2 and glycines kept,
// so that all thirteen questions come.
TEST(BadInput, EndOfInputAtEveryQuestion)
{
    const std::vector<std::string> answers = {"x.pdb", "", "", "", "", "y", "2", "S", "n", "", "", "", ""};
    const std::string pdb = lines(triple());
    Flow f = counts(9, 3, 3, true);
    f.mode2 = f.glycinesymbol = true;
    const auto pieces = consolepieces(f);
    ASSERT_EQ(pieces.size(), answers.size());

    const std::string bad7 = entry("ALAE", "7   ", "   90.4", "  -28.0");
    const std::string head = header(f.outname) + angletable({entry("LEUE", "6   ", lf2000, lf2000), bad7,
                                                             entry("GLUE", "8   ", lf2000, lf2000)});
    Result whole = test::run_in_memory(join(ended(answers, "\n")), pdb);
    ASSERT_EQ(whole.status, 0) << whole.errors;
    EXPECT_EQ(whole.console, wholeconsole(f));
    checkoutput(whole.output, head, drawing("S", lowerright({bad7})), 3, 3);

    std::string console;
    for (std::size_t q = 0; q < answers.size(); ++q) {
        SCOPED_TRACE("end of input at question " + std::to_string(q + 1));
        console += pieces[q];
        std::vector<std::string> given(answers.begin(), answers.begin() + static_cast<long>(q));
        Result r = test::run_in_memory(join(ended(given, "\n")), pdb);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.errors.find("end of"), std::string::npos) << r.errors;
        EXPECT_EQ(r.console, console);
        std::string expected;                                   // what the output file holds by then
        if (q >= 4) expected = header(f.outname);               // created at the output answer
        if (q >= 6) expected = head;                            // the table follows the table answer
        if (q == 12) expected = test::mask_date(whole.output);  // all but the pause answer
        EXPECT_EQ(test::mask_date(r.output), expected);
    }
}

// ---------------------------------------------------------------------------
// A real file of a gigabyte that is a single line: the built program reads
// its first 80 columns as the one record and skips the rest without holding
// it. (Its peak memory is measured outside the tests.)
TEST(BadInput, GigabyteLine)
{
    // Named after the process: another build's tests may run at the same time.
    const fs::path dir = fs::path(testing::TempDir()) / ("badinput-gigaline-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "answers.txt", std::ios::binary) << "line.pdb\n\n\n\n\ny\n\n\n\n\n\n";
    // The coordinate file is a pipe fed by a thread, so the gigabyte never
    // touches the disk. A reader that stops early makes the writes fail
    // (EPIPE, with SIGPIPE ignored) instead of killing the test.
    const fs::path fifo = dir / "line.pdb";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&fifo] {
        int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        std::string head = record(triple()[0]);
        bool ok = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
        const std::string chunk(1 << 20, 'X');
        for (int i = 0; ok && i < 1024; ++i)
            for (std::size_t done = 0; ok && done < chunk.size();) {
                ssize_t n = ::write(fd, chunk.data() + done, chunk.size() - done);
                ok = n > 0;
                if (ok) done += static_cast<std::size_t>(n);
            }
        ::close(fd);
    });
    std::string cmd =
        "cd '" + dir.string() + "' && '" PHIPSIPLOT "' < answers.txt > console.out 2> errors.out";
    int raw = std::system(cmd.c_str());
    // Should the program never have opened the pipe, free the writer's open.
    if (int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    writer.join();
    auto slurp = [&dir](const char* name) { return test::read_file((dir / name).string()); };
    ASSERT_TRUE(WIFEXITED(raw));
    Result r{WEXITSTATUS(raw), slurp("console.out"), slurp("errors.out"), slurp("line.pdb.DHPL.txt")};
    fs::remove_all(dir);

    CoordRow row{
        "gigabyte line", "", counts(1, 1, 1, false), {entry("LEUE", "6   ", lf2000, lf2000)}, drawing("")};
    row.flow.outname = "line.pdb.DHPL.txt";
    checkcoordinates(row, r);
}

}  // namespace
}  // namespace phipsi
