// The plot's questions with the plot they lead to: each answer through its
// rule into the drawn grid and the summary lines.
#include "dialogue/questions.hpp"

#include "report/write_report.hpp"
#include "support/residues.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace phipsi {
namespace {

const std::string title = "Hand-made residues";

struct Plotted {
    int status = -1;  // -1: the lists ended with bad residues; 0: with none
    std::string console, output;
    std::vector<std::string> lines;  // output split at CR LF
    PlotChoices choices;
};

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> v;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            v.push_back(text.substr(at));  // an unterminated tail fails every comparison
            break;
        }
        v.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return v;
}

class Ramada : public ::testing::Test {
protected:
    ResidueTable table;
    ReportChoices report;

    void SetUp() override { report.title = title_from(title); }

    // One residue in slot k; a negative n marks a glycine. omega 180 keeps it
    // out of the non-trans list.
    void slot(std::size_t k, char code, int n, float phi, float psi)
    {
        test::set_slot(table, k, test::residue("ALAA", n, phi, psi, 180.0f, code));
    }

    Plotted plot(const std::string& answers)
    {
        Plotted r;
        ConsoleInput in(answers);
        {
            Out console(r.console), out(r.output);
            Console c{console, in};
            r.choices = report.plot = ask_plot(c);
            if (write_plot_and_lists(out, report, table) == AngleLists::no_bad_residue) r.status = 0;
        }
        r.lines = split(r.output);
        return r;
    }

    // The title line as the plot prints it: the whole 80-character title.
    static std::string titleline()
    {
        std::string t = title;
        t.resize(80, ' ');
        return "  psi          " + t;
    }

    static std::vector<std::string> head(const Plotted& r, std::size_t n)
    {
        return std::vector<std::string>(r.lines.begin(),
                                        r.lines.begin() + static_cast<long>(std::min(n, r.lines.size())));
    }

    static std::string resolution(const Plotted& r)
    {
        for (const auto& l : r.lines)
            if (l.rfind("    *Resolution:", 0) == 0) return l;
        return "(no resolution line)";
    }
};

const std::string askmode = "\r\n >> Plotting simbol? [1.one letter AA code* or 2.other single simbol]: ";
const std::string askglycine = " >> Remove glycine residue? [Yes* or No]: ";
const std::string asksize =
    " >> How many columns for horizontal axis?\r\n     [CR=124 for 16H x 8V pitch]: "
    " >> How many rows for vertical?\r\n     [CR=auto ratio depending on horizontal pitch]: ";

TEST_F(Ramada, QuestionsAskedOnlyWhenTheyApply)
{
    struct Case {
        const char* answers;
        std::string console;
        char symbol, glycine_symbol;
    };
    const std::string single = " >> Single simbol? [CR=+]: ";
    const std::string special = " >> Sepcial simbol for glycine? [CR=G]: ";
    const Case cases[] = {
        {"\n\n\n\n", askmode + askglycine + asksize, '+', 'G'},
        {"1\nN\n\n\n", askmode + askglycine + asksize, '+', 'G'},
        {"3\nn\n\n\n", askmode + askglycine + asksize, '+', 'G'},
        {"-2\n\n\n\n", askmode + askglycine + asksize, '+', 'G'},
        {"2\n#\n\n\n\n", askmode + single + askglycine + asksize, '#', 'G'},
        {"1.5\n5\nYes\n\n\n", askmode + single + askglycine + asksize, '5', 'G'},
        // A blank first character keeps the symbol; only the first character counts.
        {"2\n #\nno\n@x\n\n\n", askmode + single + askglycine + special + asksize, '+', '@'},
        {"2\n\nN\n \n\n\n", askmode + single + askglycine + special + asksize, '+', 'G'},
    };
    for (const Case& c : cases) {
        Plotted r = plot(c.answers);
        SCOPED_TRACE(c.answers);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.console, c.console);
        EXPECT_EQ(r.choices.symbol, c.symbol);
        EXPECT_EQ(r.choices.glycine_symbol, c.glycine_symbol);
    }
}

TEST_F(Ramada, GridSizeFromTheAnswers)
{
    struct Case {
        const char *cols, *rows;
        int ncol, nrow;
        const char* resolution;
    };
    const char* defaults =
        "    *Resolution: horizontal =  2.903 degree   vertical =  6.000 degree ( 124 x  60 columns)";
    const char* widest =
        "    *Resolution: horizontal =  1.440 degree   vertical =  3.000 degree ( 250 x 120 columns)";
    const Case cases[] = {
        {"", "", 124, 60, defaults},
        {"0", "", 124, 60, defaults},
        {"-5", "", 124, 60, defaults},
        {"none", "", 124, 60, defaults},
        {"-0.5", "", 124, 60, defaults},
        {"99999999999", "", 124, 60, defaults},  // beyond 32 bits: no number
        {"125", "", 126, 60,
         "    *Resolution: horizontal =  2.857 degree   vertical =  6.000 degree ( 126 x  60 columns)"},
        {"249", "", 250, 120, widest},
        {"251", "", 250, 120, widest},
        {"300", "", 250, 120, widest},
        {"16777215", "", 250, 120, widest},  // odd: raised by one before the cap
        {"1000000000", "", 250, 120, widest},
        {"1", "", 2, 2,
         "    *Resolution: horizontal =180.000 degree   vertical =180.000 degree (   2 x   2 columns)"},
        {"6.5", "", 8, 4,
         "    *Resolution: horizontal = 45.000 degree   vertical = 90.000 degree (   8 x   4 columns)"},
        // 24 / 2.1 rounds to 11, raised to 12.
        {"24", "", 24, 12,
         "    *Resolution: horizontal = 15.000 degree   vertical = 30.000 degree (  24 x  12 columns)"},
        {"", "20", 124, 60, defaults},
        {"", "20.4", 124, 60, defaults},
        {"", "-7", 124, 60, defaults},
        {"", "99999999999", 124, 60, defaults},
        {"", "21", 124, 22,
         "    *Resolution: horizontal =  2.903 degree   vertical = 16.364 degree ( 124 x  22 columns)"},
        {"", "20.5", 124, 22,
         "    *Resolution: horizontal =  2.903 degree   vertical = 16.364 degree ( 124 x  22 columns)"},
        {"", "100", 124, 100,
         "    *Resolution: horizontal =  2.903 degree   vertical =  3.600 degree ( 124 x 100 columns)"},
        // More rows than the field holds: asterisks, but every row is drawn.
        {"2", "9999", 2, 10000,
         "    *Resolution: horizontal =180.000 degree   vertical =  0.036 degree (   2 x**** columns)"},
    };
    for (const Case& c : cases) {
        Plotted r = plot(std::string("\n\n") + c.cols + "\n" + c.rows + "\n");
        SCOPED_TRACE(std::string("columns '") + c.cols + "', rows '" + c.rows + "'");
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(resolution(r), c.resolution);
        // Title, top frame, nrow rows, bottom frame, axis label and phi lines.
        ASSERT_GE(r.lines.size(), static_cast<std::size_t>(c.nrow + 5));
        for (int j = 1; j <= c.nrow + 2; ++j)
            ASSERT_EQ(r.lines[static_cast<std::size_t>(j)].size(), static_cast<std::size_t>(c.ncol + 7))
                << "line " << j;
        EXPECT_EQ(r.lines[static_cast<std::size_t>(c.nrow / 2 + 1)].substr(0, 6), "    0+");
        EXPECT_EQ(r.lines[static_cast<std::size_t>(c.nrow + 2)].substr(0, 6), " -180+");
        // From 4 columns on, the axis label line reaches 3 past the right frame.
        if (c.ncol >= 4) {
            EXPECT_EQ(r.lines[static_cast<std::size_t>(c.nrow + 3)].size(),
                      static_cast<std::size_t>(c.ncol + 8));
        }
    }
}

TEST_F(Ramada, SummaryLines)
{
    struct Case {
        int32_t nres, nuse, ichain, ifirst, ilast;
        const char *total, *chain, *range;
    };
    const Case cases[] = {
        {5, 3, 0, 7, 0, "    *Total    5 residues are read from input", "    *All chains are plotted",
         "    *All    3 AA-residues are plotted"},
        {37, 30, 2, 10, 250, "    *Total   37 residues are read from input",
         "    *Chain  2 is chosed to plot", "    *Plotted   30 AA-residues are from   10 to  250"},
        {2000, 1999, 1234, -5, 100000, "    *Total 2000 residues are read from input",
         "    *Chain*** is chosed to plot", "    *Plotted 1999 AA-residues are from   -5 to*****"},
    };
    for (const Case& c : cases) {
        // Slots whose angles were never computed: counted, never drawn or listed.
        table = ResidueTable{};
        for (int k = 1; k <= c.nres; ++k)
            test::set_slot(table, static_cast<std::size_t>(k), test::residue("ALAA", k, 2000.0f, 2000.0f));
        table.used = static_cast<std::size_t>(c.nuse);
        report.chain = c.ichain;
        report.range = residue_range(c.ifirst, c.ilast);
        Plotted r = plot("\n\n\n\n");
        SCOPED_TRACE(c.total);
        EXPECT_EQ(r.status, 0);
        ASSERT_GE(r.lines.size(), 7u);
        const std::vector<std::string> tail(r.lines.end() - 7, r.lines.end());
        // "180" of the axis label line starts at position 7 + 60 + 1 + 61 + 1.
        const std::vector<std::string> expected = {
            std::string(129, ' ') + "phi",
            "",
            "    *Number of residues is indicated by 2-9, and residues more than 10 are represented by *.",
            "    *Resolution: horizontal =  2.903 degree   vertical =  6.000 degree ( 124 x  60 columns)",
            c.total,
            c.chain,
            c.range,
        };
        EXPECT_EQ(tail, expected);
        EXPECT_EQ(r.output.substr(r.output.size() - 2), "\r\n");
    }
}

TEST_F(Ramada, EightColumnsByCodeWithGlycineKept)
{
    // 8 columns of 45 degrees, 4 rows of 90: row 2 is the psi = 0 row.
    slot(1, 'A', 1, -180, -180);  // bottom left corner
    slot(2, 'L', 2, 180, 180);    // psi 180 lies in no row
    slot(3, 'L', 3, 180, 179);    // last column
    slot(4, 'V', 4, 0, 100);      // on the phi = 0 guide
    slot(5, 'Q', -5, -90, -45);   // a glycine shows mk(11), not its code
    slot(6, 'K', 6, 2000.0f, 0);
    slot(7, 'K', 7, 1000.0f, 10);
    slot(8, 'K', 8, 90, 0);
    slot(9, 'E', 9, 90, 0);
    for (int k = 10; k <= 20; ++k) slot(k, 'S', k, 45, -100);  // eleven in one cell
    slot(21, 'D', 21, -180, 90);                               // on the lower bound of row 1

    Plotted r = plot("1\nN\n8\n\n");
    // Outlines: row 1 column 3 (segment 3); rows 3 and 4 columns 1..3.
    const std::vector<std::string> expected = {
        titleline(),       "  180+-+-+-+--+", "     +D +V   L+",  "    0+.....2..+",  "     ++G+.    +",
        "     |A++.*   |", " -180+-+-+-+--+", "   -180  0   180", "             phi",
    };
    EXPECT_EQ(head(r, expected.size()), expected);
}

TEST_F(Ramada, TwelveColumnsWithADigitSymbolAndGlycineRemoved)
{
    // 12 columns of 30 degrees, 6 rows of 60: row 3 is the psi = 0 row.
    slot(1, 'A', 1, 0, 0);
    slot(2, 'A', 2, 5, 30);      // same cell: the '5' counts as one, so '6'
    slot(3, 'A', -3, 100, 100);  // glycine, removed
    slot(4, 'A', 4, -150, 150);
    slot(5, 'A', 5, -100, -90);  // on an outline cell: the residue wins
    slot(6, 'A', 6, 180, -180);
    slot(7, 'A', 7, 170, -170);
    slot(8, 'A', 8, 60, 120);     // lower bound of row 1
    slot(9, 'A', 9, 60, 119.9f);  // top of row 2, on an outline cell

    Plotted r = plot("2\n5\n\n12\n\n");
    // Outlines: row 1 column 5; row 2 columns 8, 4, 8 (segments 5, 14, 17);
    // rows 4 to 6 columns 1..5.
    const std::vector<std::string> expected = {
        titleline(),           "  180+--+--+--+---+",  "     +5   +. 5    +",  "     |   + . 5    |",
        "    0+.....6......+", "     ++++++.      +",  "     |++5++.      |",  "     |+++++.     6|",
        " -180+--+--+--+---+", "   -180    0     180", "                 phi",
    };
    EXPECT_EQ(head(r, expected.size()), expected);
}

TEST_F(Ramada, TwoColumnsWithOwnSymbols)
{
    // 2 columns give 2 rows; row 1 is the psi = 0 row, the ticks fall on the
    // left corner and column 1, and the axis labels run together.
    slot(1, 'A', -1, 100, -10);    // glycine alone: '@'
    slot(2, 'A', 2, -10, -10);     // '#'
    slot(3, 'A', -3, -100, -100);  // a glycine joining '#' counts: '2'
    slot(4, 'A', 4, 0, 179);

    Plotted r = plot("2\n#\nN\n@\n1\n\n");
    const std::vector<std::string> expected = {
        titleline(), "  180++-+", "    0+#.+", "     |2@|", " -180++-+", "   -1800180", "        phi",
    };
    EXPECT_EQ(head(r, expected.size()), expected);
}

}  // namespace
}  // namespace phipsi
