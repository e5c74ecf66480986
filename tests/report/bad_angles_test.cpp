/*
 * Checks which phi/psi pairs count as allowed, and what text and result write_angle_lists gives
 * for a table of residues. A test fills the table through slot(), runs report() and compares the
 * outcome and the text, mostly byte for byte, so a changed space or line end fails it. One edge
 * table drives both allowed() and the one-residue reports, which holds the two to the same boxes.
 * The remaining tests pin the non-trans list, the glycine switch, the quadrants with their line
 * breaks, and the order of equal phi.
 */
#include "report/bad_angles.hpp"

#include "support/residues.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace phipsi {
namespace {

// The outcome of one run. status starts at -1 and report() changes it only for
// AngleLists::no_bad_residue, so any other result reads as bad residues listed.
struct Report {
    int status = -1;  // -1: residues with bad angles were listed; 0: none
    std::string text;
};

// Each element gets a CR LF, the last one too, and an empty element gives a blank line. In the
// calls below, adjacent literals without a comma join into one element: "  ALAA" "6   " " " "
// -100.0" "   24.0" is a single entry of 25 characters, and only a comma starts the next line.
std::string lines(std::initializer_list<std::string> ls)
{
    std::string s;
    for (const auto& l : ls) s += l + "\r\n";
    return s;
}

// Five column groups of 25 characters, as many as a line holds entries. An entry has the same
// width: 6 for the label, 4 for the left-aligned number, 1 space and 7 for each angle.
const std::string header = "   Residue    phi    psi    Residue    phi    psi    Residue    phi    psi "
                           "   Residue    phi    psi    Residue    phi    psi ";
const std::string badheading = "   List of residues with bad angle:";
// These headings are compared as plain text, and a quadrant without entries gets no heading. Where
// values on the axes and at 180 go is pinned by the tests on axis values and upper edges.
const std::string upperleft = "   [[ UPPER LEFT ]] -180 < phi < 0, 0 < psi < 180";
const std::string upperright = "   [[ UPPER RIGHT ]] 0 < phi < 180, 0 < psi < 180";
const std::string lowerleft = "   [[ LOWER LEFT ]] -180 < phi < 0, -180 < psi < 0";
const std::string lowerright = "   [[ LOWER RIGHT ]] 0 < phi < 180, -180 < psi < 0";

// GoogleTest builds a new fixture object for each test, so rows never carry over from one test to
// the next. Inside one test they do, so a loop over cases has to reset the table itself.
class Badlist : public ::testing::Test {
protected:
    ResidueTable table;

    // One residue; a negative n marks a glycine. omega 180 is trans.
    void slot(std::size_t k, const char* label, int n, float phi, float psi, float omega = 180.0f)
    {
        // k counts from 1: slot 2 is table.rows[1]. The number is stored without its sign, so -7
        // comes back as 7 with glycine set.
        test::set_slot(table, k, test::residue(label, n, phi, psi, omega));
    }

    // Runs the writer over the current table. Glycines are left out of the judgement of bad angles
    // unless the caller passes true.
    Report report(bool keep_glycine = false)
    {
        Report r;
        {
            // The inner block ends the life of out before r is returned, so anything it may still
            // write on destruction is in r.text by then.
            Out out(r.text);
            if (write_angle_lists(out, table, keep_glycine) == AngleLists::no_bad_residue) r.status = 0;
        }
        return r;
    }
};

// A phi/psi pair with the verdict expected for it. The values are whole or end in .5, which a
// float holds exactly, so no rounding can move a point across an edge.
struct Point {
    float phi, psi;
    bool allowed;
};

// The edges of the six boxes, each tested on both sides.
const Point edges[] = {
    {-50, 150, false},   {-50.5f, 150, true},                                          // A: phi < -50
    {-60, 100, false},   {-60, 100.5f, true},                                          // A: psi > 100
    {-86, 50, false},    {-87, 50, true},                                              // B: phi < -86
    {-100, 100, true},   {-100, 24, false},                                            // B: 24 < psi <= 100
    {-100, 24.5f, true}, {-130, -40, false},   {-130, -50, true},                      // D: -75 < psi < -40
    {-130, -75, false},  {-121, -74.5f, true}, {-120, -60, true}, {-45, -60, false},   // E: -120 <= phi < -45
    {-60, -23, false},   {-60, -75, false},                                            // E: -75 < psi < -23
    {50, 50, true},      {55, 50, false},                                              // C: 40 < phi < 55
    {40, 50, false},     {50, 23, false},                                              // C: 23 < psi < 82
    {50, 82, false},     {50, 81.5f, true},    {-60, -176, true}, {-60, -175, false},  // F: psi < -175
    {-44, -176, false},  {-180, -180, true},   {0, 0, false},     {180, 180, false},
};

// Asks allowed() directly, without table or writer. A failure here as well as in the next test
// points to the boxes, a failure in the next one alone to the report.
TEST_F(Badlist, AllowedBoxesHaveExactEdges)
{
    for (const Point& p : edges)
        EXPECT_EQ(allowed(p.phi, p.psi), p.allowed) << "(" << p.phi << ", " << p.psi << ")";
}

// Sends the same points through the whole report. With omega left at 180 no non-trans list can
// appear, so an allowed residue must leave the text empty.
TEST_F(Badlist, OneResidueEndsTheRunExactlyWhenItIsAllowed)
{
    for (const Point& p : edges) {
        // Replaces the whole table, so that a bad residue from an earlier point cannot decide the
        // status of this one.
        table = ResidueTable{};
        slot(1, "ALAA", 1, p.phi, p.psi);
        Report r = report();
        SCOPED_TRACE(testing::Message() << "(" << p.phi << ", " << p.psi << ")");
        if (p.allowed) {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.text, "");
        } else {
            EXPECT_EQ(r.status, -1);
            // Only the start is compared, because the rest depends on the quadrant of the point.
            // Two blank lines take 4 characters, the heading 35 and its line end 2, so 41 in all.
            EXPECT_EQ(r.text.substr(0, 4 + badheading.size() + 2), lines({"", "", badheading}));
        }
    }
}

// Puts points from both sides of several edges into one table. Seven of the thirteen are bad,
// numbers 1, 3, 6, 8, 10, 11 and 13, and only those may be listed.
TEST_F(Badlist, BoxEdgesListedByQuadrant)
{
    slot(1, "ALAA", 1, -50, 150);
    slot(2, "ALAA", 2, -50.5f, 150);
    slot(3, "ALAA", 3, -86, 50);
    slot(4, "ALAA", 4, -87, 50);
    slot(5, "ALAA", 5, -100, 100);
    slot(6, "ALAA", 6, -100, 24);
    slot(7, "ALAA", 7, -120, -60);
    slot(8, "ALAA", 8, -45, -60);
    slot(9, "ALAA", 9, 50, 50);
    slot(10, "ALAA", 10, 55, 50);
    slot(11, "ALAA", 11, 40, 50);
    slot(12, "ALAA", 12, -60, -176);
    slot(13, "ALAA", 13, -60, -175);
    Report r = report();
    EXPECT_EQ(r.status, -1);
    // Entries follow phi, not slot order: upper left runs -100, -86, -50, which are slots 6, 3, 1.
    // No bad residue lies in the lower right, so that heading is absent.
    EXPECT_EQ(r.text, lines({"", "", badheading, "", upperleft, header,
                             "  ALAA"
                             "6   "
                             " "
                             " -100.0"
                             "   24.0"
                             "  ALAA"
                             "3   "
                             " "
                             "  -86.0"
                             "   50.0"
                             "  ALAA"
                             "1   "
                             " "
                             "  -50.0"
                             "  150.0",
                             "", upperright, header,
                             "  ALAA"
                             "11  "
                             " "
                             "   40.0"
                             "   50.0"
                             "  ALAA"
                             "10  "
                             " "
                             "   55.0"
                             "   50.0",
                             "", lowerleft, header,
                             "  ALAA"
                             "13  "
                             " "
                             "  -60.0"
                             " -175.0"
                             "  ALAA"
                             "8   "
                             " "
                             "  -45.0"
                             "  -60.0"}));
}

// Pins the omega limit on both signs: 160 and -160 are listed, 160.5 and -160.5 are not. An entry
// has a line of its own, and its label shows three letters, without the fourth that the bad list
// prints.
TEST_F(Badlist, NonTransListThenEarlyEnd)
{
    // All angles allowed (box E) or absent: the run ends after this list.
    slot(1, "ALAA", 1, -60, -40, 160);
    slot(2, "SERB", 2, -60, -40, -160);
    slot(3, "THRC", 3, -60, -40, 160.5f);
    slot(4, "VALD", 4, -60, -40, -160.5f);
    // Omega 20 alone would be non-trans, but phi 1000 here and psi 2000 in the next row stand for
    // absent angles, and a row lacking either is not listed.
    slot(5, "LEUE", 5, 1000.0f, -40, 20);
    slot(6, "ILEF", 6, -60, 2000.0f, 20);
    // This list takes glycines although report() does not keep them: the switch affects only the
    // judgement of phi and psi.
    slot(7, "GLYG", -7, -60, -40, 0);
    slot(8, "LYSH", 8, 2000.0f, 2000.0f, 2000.0f);  // never computed
    slot(9, "ASPI", 9, 80, 80, 0);                  // beyond the used rows
    // Set after the last slot() call, so that no later call can change it. Slot 9 has omega 0 and
    // lies outside the boxes at 80, 80, so it would show up in the output if rows past used were
    // read.
    table.used = 8;
    Report r = report();
    // Status 0 speaks only of bad phi/psi pairs. It goes with non-empty text here, so a caller
    // cannot take it to mean that nothing was written.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.text, lines({"", "", "   List of non_trans peptide:", "", "   Residue    phi    psi   OMEGA",
                             "   ALA"
                             "1   "
                             " "
                             "  -60.0"
                             "  -40.0"
                             "  160.0",
                             "   SER"
                             "2   "
                             " "
                             "  -60.0"
                             "  -40.0"
                             " -160.0",
                             "   GLY"
                             "7   "
                             " "
                             "  -60.0"
                             "  -40.0"
                             "    0.0"}));
}

// Slot 2 has no computed angles. It must count neither as bad, though 2000 lies outside the boxes,
// nor as non-trans.
TEST_F(Badlist, NothingToListEndsTheRunSilently)
{
    slot(1, "ALAA", 1, -60, -40);
    slot(2, "ALAA", 2, 2000.0f, 2000.0f);
    Report r = report();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.text, "");
}

// Runs the same three residues with and without glycines. Only the glycine at 60, -60 is outside
// the boxes, so the switch alone moves the result from one listed residue to a silent run.
TEST_F(Badlist, GlycineJudgedOnlyWhenKept)
{
    struct Case {
        bool keep;
        int status;
        std::string text;
    };
    const Case cases[] = {
        {true, -1,
         lines({"", "", badheading, "", lowerright, header,
                "  GLYA"
                "7   "
                " "
                "   60.0"
                "  -60.0"})},
        {false, 0, ""},
    };
    for (const Case& c : cases) {
        table = ResidueTable{};
        slot(1, "ALAA", 1, -60, -40);
        slot(2, "GLYA", -7, 60, -60);
        slot(3, "GLYA", -8, -60, -40);  // a glycine inside a box is never listed
        Report r = report(c.keep);
        SCOPED_TRACE(c.keep);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.text, c.text);
        // The lists leave the table as it was.
        EXPECT_TRUE(table.rows[1].glycine);
        // Row 1 still holds residue 7 and row 0 still has phi -60, so neither the sorting nor the
        // skipping of glycines may touch the caller's table.
        EXPECT_EQ(table.rows[1].number, 7);
        EXPECT_EQ(table.rows[0].phi.degrees, -60.0f);
    }
}

// Fills three quadrants with 5, 6 and 11 bad residues to test the line breaks: 5 give one full
// line with no blank line after it, 6 give 5 + 1, and 11 give 5 + 5 + 1.
TEST_F(Badlist, QuadrantsInLinesOfFive)
{
    // Slot order differs from phi order, so the lists show the sort.
    const float q1[] = {-10, -40, -20, -1, -30};
    for (int i = 0; i < 5; ++i) slot(1 + i, "ALAA", 101 + i, q1[i], 10);
    const float q2[] = {80, 10, 70, 20, 60, 30};
    for (int i = 0; i < 6; ++i) slot(6 + i, "GLUB", 201 + i, q2[i], 90);
    // Phi falls from 105 to 5 in steps of 10, so the sorted list runs backwards, from 1011 to
    // 1001. Four digits fill the number column completely, and the space after it keeps number and
    // phi apart.
    for (int i = 0; i < 11; ++i) slot(12 + i, "LYSC", 1001 + i, 105.0f - 10.0f * i, -90);
    Report r = report();
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.text, lines({"", "", badheading, "", upperleft, header,
                             "  ALAA"
                             "102 "
                             " "
                             "  -40.0"
                             "   10.0"
                             "  ALAA"
                             "105 "
                             " "
                             "  -30.0"
                             "   10.0"
                             "  ALAA"
                             "103 "
                             " "
                             "  -20.0"
                             "   10.0"
                             "  ALAA"
                             "101 "
                             " "
                             "  -10.0"
                             "   10.0"
                             "  ALAA"
                             "104 "
                             " "
                             "   -1.0"
                             "   10.0",
                             "", upperright, header,
                             "  GLUB"
                             "202 "
                             " "
                             "   10.0"
                             "   90.0"
                             "  GLUB"
                             "204 "
                             " "
                             "   20.0"
                             "   90.0"
                             "  GLUB"
                             "206 "
                             " "
                             "   30.0"
                             "   90.0"
                             "  GLUB"
                             "205 "
                             " "
                             "   60.0"
                             "   90.0"
                             "  GLUB"
                             "203 "
                             " "
                             "   70.0"
                             "   90.0",
                             "  GLUB"
                             "201 "
                             " "
                             "   80.0"
                             "   90.0",
                             "", lowerright, header,
                             "  LYSC"
                             "1011"
                             " "
                             "    5.0"
                             "  -90.0"
                             "  LYSC"
                             "1010"
                             " "
                             "   15.0"
                             "  -90.0"
                             "  LYSC"
                             "1009"
                             " "
                             "   25.0"
                             "  -90.0"
                             "  LYSC"
                             "1008"
                             " "
                             "   35.0"
                             "  -90.0"
                             "  LYSC"
                             "1007"
                             " "
                             "   45.0"
                             "  -90.0",
                             "  LYSC"
                             "1006"
                             " "
                             "   55.0"
                             "  -90.0"
                             "  LYSC"
                             "1005"
                             " "
                             "   65.0"
                             "  -90.0"
                             "  LYSC"
                             "1004"
                             " "
                             "   75.0"
                             "  -90.0"
                             "  LYSC"
                             "1003"
                             " "
                             "   85.0"
                             "  -90.0"
                             "  LYSC"
                             "1002"
                             " "
                             "   95.0"
                             "  -90.0",
                             "  LYSC"
                             "1001"
                             " "
                             "  105.0"
                             "  -90.0"}));
    // 5 entries of 25 characters make 125, so a full line ends exactly where the header does.
    EXPECT_EQ(header.size(), 125u);
}

// A quadrant includes its lower bounds and excludes its upper ones: phi and psi of 0 belong to the
// positive side, -180 to the negative side. Thus 0, 0 is upper right and 0, -180 is lower right.
TEST_F(Badlist, AxisValuesBelongToTheQuadrantThatStartsThere)
{
    slot(1, "ALAA", 1, 180, 50);  // counted, but in no quadrant
    slot(2, "ALAA", 2, 0, -180);
    slot(3, "ALAA", 3, -180, -30);
    slot(4, "ALAA", 4, 30, 180);  // counted, but in no quadrant
    slot(5, "ALAA", 5, 0, 0);
    slot(6, "ALAA", 6, -180, 0);
    Report r = report();
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.text, lines({"", "", badheading, "", upperleft, header,
                             "  ALAA"
                             "6   "
                             " "
                             " -180.0"
                             "    0.0",
                             "", upperright, header,
                             "  ALAA"
                             "5   "
                             " "
                             "    0.0"
                             "    0.0",
                             "", lowerleft, header,
                             "  ALAA"
                             "3   "
                             " "
                             " -180.0"
                             "  -30.0",
                             "", lowerright, header,
                             "  ALAA"
                             "2   "
                             " "
                             "    0.0"
                             " -180.0"}));
}

// The status follows the count of bad residues, not the entries printed. With phi or psi at 180
// both residues miss the quadrants, so the heading stands alone and the result is still -1.
TEST_F(Badlist, ResiduesOnTheUpperEdgesAloneStillCount)
{
    slot(1, "ALAA", 1, 180, 50);
    slot(2, "ALAA", 2, 30, 180);
    Report r = report();
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.text, lines({"", "", badheading}));
}

// Ties follow sort_by_phi, which is not stable. A stable sort would print ALAA first and fail
// here.
TEST_F(Badlist, EqualPhiPrintedInTheSortsOrder)
{
    // Three equal values come out of the sort reversed.
    slot(1, "ALAA", 1, -30, 10);
    // The psi values differ, so the expected text also shows that psi moves together with its
    // label and number.
    slot(2, "ALAB", 2, -30, 20);
    slot(3, "ALAC", 3, -30, 30);
    Report r = report();
    EXPECT_EQ(r.text, lines({"", "", badheading, "", upperleft, header,
                             "  ALAC"
                             "3   "
                             " "
                             "  -30.0"
                             "   30.0"
                             "  ALAB"
                             "2   "
                             " "
                             "  -30.0"
                             "   20.0"
                             "  ALAA"
                             "1   "
                             " "
                             "  -30.0"
                             "   10.0"}));
}

}  // namespace
}  // namespace phipsi
