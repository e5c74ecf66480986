#include "pdbtext/residue_assembly.hpp"

#include "support/assembly.hpp"
#include "support/backbone.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace phipsi {
namespace {

using test::Angles;
using test::Backbone;
using test::read_all;
using test::ReadAll;

// Distinct angles for every residue, so that a slot shows whose angles it holds.
std::vector<Angles> design(int n)
{
    std::vector<Angles> a;
    for (int k = 0; k < n; ++k)
        a.push_back({-57.0 - 3.0 * (k % 20), -47.0 + 5.0 * (k % 20), 178.0 - (k % 20)});
    return a;
}

// Coordinates are written with 3 decimals, which moves an angle by a few
// hundredths of a degree at most.
constexpr double tol = 0.2;

// Row of slot s (1-based, as the residues are counted in a file).
const Residue& slot(const ReadAll& r, int s)
{
    return r.reading.table.rows.at(static_cast<std::size_t>(s - 1));
}

bool failed(const Angle& a) { return a.state == AngleState::bad_geometry; }

void expectnone(const ReadAll& r, int s)
{
    SCOPED_TRACE(testing::Message() << "slot " << s);
    EXPECT_EQ(slot(r, s).phi.state, AngleState::not_computed);
    EXPECT_EQ(slot(r, s).psi.state, AngleState::not_computed);
    EXPECT_EQ(slot(r, s).omega.state, AngleState::not_computed);
}

void expectangles(const ReadAll& r, int s, const Angles& a, bool phitoo = true)
{
    SCOPED_TRACE(testing::Message() << "slot " << s);
    const Residue& row = slot(r, s);
    if (phitoo) {
        ASSERT_TRUE(row.phi.computed());
        EXPECT_NEAR(row.phi.degrees, a.phi, tol);
    } else {
        EXPECT_TRUE(failed(row.phi));
    }
    ASSERT_TRUE(row.psi.computed());
    EXPECT_NEAR(row.psi.degrees, a.psi, tol);
    ASSERT_TRUE(row.omega.computed());
    EXPECT_NEAR(row.omega.degrees, a.omega, tol);
}

// Overwrites columns col.. of every line of a record text.
std::string retag(std::string text, int col, const std::string& with)
{
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1)
        text.replace(at + col - 1, with.size(), with);
    return text;
}

TEST(Assemble, EveryResidueRecognised)
{
    const char* names[] = {"ALA", "GLU", "LYS", "SER", "VAL"};
    auto a = design(5);
    auto c = test::chain(a);
    std::string pdb = "HEADER    TEST\n";
    for (int k = 0; k < 5; ++k) {
        pdb += test::records(names[k], k + 1, c[k]);
        pdb += test::atom_line("O", names[k], 'A', k + 1, 1, 2, 3);
        pdb += test::atom_line("CB", names[k], 'A', k + 1, 4, 5, 6);
    }
    pdb += "TER\nEND\n";
    ReadAll r = read_all(pdb);
    EXPECT_EQ(r.reading.end, ReadingEnd::complete);
    EXPECT_EQ(r.reading.atoms, 25);
    EXPECT_EQ(static_cast<int32_t>(r.reading.table.rows.size()), 5);
    EXPECT_EQ(static_cast<int32_t>(r.reading.table.used), 5);
    EXPECT_EQ(r.diagnostics, "");
    expectnone(r, 1);
    for (int k = 2; k <= 4; ++k) expectangles(r, k, a[k - 1]);
    expectnone(r, 5);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(std::string(slot(r, k).label.data(), 4), std::string(names[k - 1]) + "A");
        EXPECT_EQ(slot(r, k).symbol, "AEKSV"[k - 1]);
        EXPECT_EQ(slot(r, k).number, k);
    }
}

TEST(Assemble, ResidueRange)
{
    // Residues 8 to 22 in the file.
    auto a = design(15);
    auto c = test::chain(a);
    std::string pdb;
    for (int k = 0; k < 15; ++k) pdb += test::records("ALA", 8 + k, c[k]);
    struct Case {
        int32_t ifirst, ilast;
        int32_t nslots, first;  // slots filled, number of the first
    };
    const Case cases[] = {
        {10, 20, 11, 10},  // 9 and 21 neither taken nor counted
        {15, 0, 15, 8},    // no last: every record
        {20, 10, 0, 0},    // first above last: nothing
        {22, 40, 1, 22},  {1, 9, 2, 8}, {23, 40, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.ifirst << " to " << k.ilast);
        ReadAll r = read_all(pdb, k.ifirst, k.ilast);
        EXPECT_EQ(r.reading.atoms, 3 * k.nslots);
        EXPECT_EQ(static_cast<int32_t>(r.reading.table.rows.size()), k.nslots);
        EXPECT_EQ(static_cast<int32_t>(r.reading.table.used), k.nslots);
        EXPECT_EQ(r.diagnostics, "");
        if (k.nslots == 0) continue;
        // The first and last slot keep 2000 though their neighbours are in the file.
        expectnone(r, 1);
        expectnone(r, k.nslots);
        for (int s = 1; s <= k.nslots; ++s) {
            EXPECT_EQ(slot(r, s).number, k.first + s - 1);
            if (s > 1 && s < k.nslots) expectangles(r, s, a[k.first + s - 1 - 8]);
        }
    }
}

TEST(Assemble, RecordsOutsideTheRangeStillReportAMissingCoordinate)
{
    std::string bad = test::atom_line("CA", "ALA", 'A', 9, 0, 0, 0);
    bad.replace(30, 8, "  12.3.4");
    auto c = test::chain(design(1));
    ReadAll r = read_all(bad + test::records("ALA", 10, c[0]), 10, 20);
    EXPECT_EQ(r.reading.atoms, 3);
    EXPECT_EQ(r.diagnostics,
              " PDB_CHECK> " + bad.substr(0, 70) + "\r\n PDB_XYZ>       0.0000      0.0000      0.0000\r\n");
}

TEST(Assemble, TooFewResiduesForAngles)
{
    auto c = test::chain(design(2));
    const std::string one = test::records("ALA", 1, c[0]);
    const std::string two = one + test::records("GLY", 2, c[1]);
    struct Case {
        std::string pdb;
        int32_t n;
    };
    const Case cases[] = {{"", 0}, {"END\n", 0}, {one, 1}, {two + "END\n", 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        ReadAll r = read_all(k.pdb);
        EXPECT_EQ(static_cast<int32_t>(r.reading.table.rows.size()), k.n);
        EXPECT_EQ(static_cast<int32_t>(r.reading.table.used), k.n);
        EXPECT_EQ(r.reading.atoms, 3 * k.n);
        for (int s = 1; s <= k.n; ++s) expectnone(r, s);
    }
}

TEST(Assemble, OnlyWater)
{
    std::string pdb;
    for (int k = 1; k <= 3; ++k) {
        pdb += test::atom_line("O", "HOH", 'W', 300 + k, 1.0f * k, 0, 0);
        pdb += test::atom_line("N", "HOH", 'W', 300 + k, 1.0f * k, 1.2f, 0);  // a stray name
    }
    ReadAll r = read_all(pdb);
    EXPECT_EQ(r.reading.atoms, 6);
    EXPECT_EQ(static_cast<int32_t>(r.reading.table.rows.size()), 3);
    EXPECT_EQ(static_cast<int32_t>(r.reading.table.used), 0);
    // Three slots are filled, so the end of data still computes the angles
    // of an empty window: every atom absent, every angle 1000, in slot 2.
    expectnone(r, 1);
    EXPECT_TRUE(failed(slot(r, 2).phi));
    EXPECT_TRUE(failed(slot(r, 2).psi));
    EXPECT_TRUE(failed(slot(r, 2).omega));
    expectnone(r, 3);
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(slot(r, s).symbol, 'O');
        EXPECT_EQ(std::string(slot(r, s).label.data(), 4), "HOHW");
        EXPECT_EQ(slot(r, s).number, 300 + s);
    }
}

TEST(Assemble, WhereTheAnglesLandAroundUnrecognisedResidues)
{
    // Digits are the recognised residues 0..3 of one continuous chain; X and Y
    // are residues of an unknown name carrying N, CA and C records of their
    // own, far from the chain. Per slot: '-' keeps 2000, a digit holds the
    // angles of that residue, 'p' + digit the same with phi 1000.
    struct Case {
        const char* file;
        std::vector<std::string> slots;
        int32_t nknown;
    };
    const Case cases[] = {
        {"0123", {"-", "1", "2", "-"}, 4},       {"X0123", {"-", "p0", "1", "2", "-"}, 5},
        {"01X23", {"-", "-", "1", "2", "-"}, 5}, {"01XY23", {"-", "-", "-", "1", "2", "-"}, 6},
        {"0123X", {"-", "1", "2", "2", "-"}, 4}, {"0123XY", {"-", "1", "2", "-", "2", "-"}, 4},
    };
    auto a = design(4);
    auto c = test::chain(a);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        std::string pdb;
        int num = 1;
        for (const char* t = k.file; *t; ++t, ++num) {
            if (*t >= '0' && *t <= '9') {
                pdb += test::records("ALA", num, c[*t - '0']);
            } else {
                Backbone far = c[1];
                for (auto* p : {&far.n, &far.ca, &far.c}) (*p)[2] += 30.0;
                pdb += test::records("MSE", num, far);
            }
        }
        ReadAll r = read_all(pdb);
        ASSERT_EQ(static_cast<int32_t>(r.reading.table.rows.size()), static_cast<int32_t>(k.slots.size()));
        EXPECT_EQ(static_cast<int32_t>(r.reading.table.used), k.nknown);
        EXPECT_EQ(r.reading.atoms, 3 * static_cast<int32_t>(r.reading.table.rows.size()));
        for (int s = 1; s <= static_cast<int32_t>(r.reading.table.rows.size()); ++s) {
            const std::string& e = k.slots[s - 1];
            if (e == "-")
                expectnone(r, s);
            else
                expectangles(r, s, a[e.back() - '0'], e[0] != 'p');
        }
    }
}

TEST(Assemble, MainChainReadAs)
{
    auto a = design(3);
    auto c = test::chain(a);
    // Either case counts.
    const char* spellings[][3] = {{"n", "CA", "C"}, {"N", "ca", "C"}, {"N", "Ca", "c"}};
    for (const auto& names : spellings) {
        SCOPED_TRACE(testing::Message() << names[0] << " " << names[1] << " " << names[2]);
        const Backbone& b = c[1];
        std::string pdb = test::records("ALA", 1, c[0]);
        pdb += test::atom_line(names[0], "SER", 'A', 2, b.n[0], b.n[1], b.n[2]);
        pdb += test::atom_line(names[1], "SER", 'A', 2, b.ca[0], b.ca[1], b.ca[2]);
        pdb += test::atom_line(names[2], "SER", 'A', 2, b.c[0], b.c[1], b.c[2]);
        pdb += test::records("ALA", 3, c[2]);
        ReadAll r = read_all(pdb);
        EXPECT_EQ(r.reading.end, ReadingEnd::complete);
        expectangles(r, 2, a[1]);
    }
    // Not main-chain atoms: a fourth one would end the run.
    for (const char* other : {"N1", "CA1", "OXT", "CB", "1HB", "NA", "C1"}) {
        SCOPED_TRACE(other);
        std::string pdb = test::records("ALA", 1, c[0]) + test::records("SER", 2, c[1]);
        pdb += test::atom_line(other, "SER", 'A', 2, 40, 40, 40);
        pdb += test::records("ALA", 3, c[2]);
        ReadAll r = read_all(pdb);
        EXPECT_EQ(r.reading.end, ReadingEnd::complete);
        EXPECT_EQ(r.reading.atoms, 10);
        expectangles(r, 2, a[1]);
    }
}

TEST(Assemble, AtomOrderWithinAResidueDoesNotMatter)
{
    // Residue 3 lists C, N, CA: it is complete when its CA comes, and that is
    // the only moment slot 2 can receive its angles.
    auto a = design(4);
    auto c = test::chain(a);
    const Backbone& b = c[2];
    std::string pdb = test::records("ALA", 1, c[0]) + test::records("ALA", 2, c[1]);
    pdb += test::atom_line("C", "ALA", 'A', 3, b.c[0], b.c[1], b.c[2]);
    pdb += test::atom_line("N", "ALA", 'A', 3, b.n[0], b.n[1], b.n[2]);
    pdb += test::atom_line("CA", "ALA", 'A', 3, b.ca[0], b.ca[1], b.ca[2]);
    pdb += test::records("ALA", 4, c[3]);
    ReadAll r = read_all(pdb);
    expectangles(r, 2, a[1]);
    expectangles(r, 3, a[2]);
}

TEST(Assemble, ChainGap)
{
    auto a = design(6);
    auto c = test::chain(a);
    for (int k = 3; k < 6; ++k)
        for (auto* p : {&c[k].n, &c[k].ca, &c[k].c}) (*p)[1] += 8.0;
    std::string pdb;
    for (int k = 0; k < 6; ++k) pdb += test::records("ALA", k < 3 ? k + 1 : k + 10, c[k]);
    ReadAll r = read_all(pdb);
    expectangles(r, 2, a[1]);
    // Across the gap: psi and omega before it, phi after it.
    EXPECT_NEAR(slot(r, 3).phi.degrees, a[2].phi, tol);
    EXPECT_TRUE(failed(slot(r, 3).psi));
    EXPECT_TRUE(failed(slot(r, 3).omega));
    expectangles(r, 4, a[3], false);
    expectangles(r, 5, a[4]);
}

TEST(Assemble, GlycineMarkAndRecognisedNames)
{
    // The row holds the magnitude of the number; only the name GLY makes a
    // glycine, and one numbered 0 has never carried the mark. The range uses
    // the number as the record has it.
    struct Case {
        std::string rec;   // "ATOM  " or "HETATM"
        std::string text;  // columns 17 to 20
        int num;
        int32_t ifirst, ilast;
        bool taken, known;
        int32_t number;
        bool glycine;
        char code;
    };
    const Case cases[] = {
        {"ATOM  ", " GLY", 5, 0, 0, true, true, 5, true, 'G'},
        {"ATOM  ", " GLY", -5, 0, 0, true, true, 5, true, 'G'},
        {"ATOM  ", " ALA", -5, 0, 0, true, true, 5, false, 'A'},
        {"ATOM  ", " GLY", 0, 0, 0, true, true, 0, false, 'G'},
        {"ATOM  ", " ALA", -5, -6, -4, true, true, 5, false, 'A'},
        {"ATOM  ", " ALA", -5, 4, 6, false, false, 0, false, 0},
        {"HETATM", " MET", 7, 0, 0, true, true, 7, false, 'M'},
        {"HETATM", " MSE", 7, 0, 0, true, false, 7, false, 'O'},
        {"ATOM  ", " gly", 7, 0, 0, true, false, 7, false, 'O'},
        {"ATOM  ", "AGLY", -7, 0, 0, true, false, 7, false, 'O'},  // an alternate location letter first
        {"ATOM  ", " HYP", 7, 0, 0, true, true, 7, false, 'O'},
        {"ATOM  ", " AIB", 7, 0, 0, true, true, 7, false, 'B'},
    };
    auto a = design(3);
    auto c = test::chain(a);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rec + k.text + " " + std::to_string(k.num));
        std::string mid = retag(retag(test::records("ALA", k.num, c[1]), 1, k.rec), 17, k.text);
        ReadAll r = read_all(mid, k.ifirst, k.ilast);
        EXPECT_EQ(static_cast<int32_t>(r.reading.table.rows.size()), k.taken ? 1 : 0);
        if (!k.taken) continue;
        EXPECT_EQ(static_cast<int32_t>(r.reading.table.used), k.known ? 1 : 0);
        EXPECT_EQ(slot(r, 1).number, k.number);
        EXPECT_EQ(slot(r, 1).glycine, k.glycine);
        EXPECT_EQ(slot(r, 1).symbol, k.code);

        // Between two recognised residues, a recognised one gets its own angles.
        ReadAll three =
            read_all(test::records("ALA", k.num - 1, c[0]) + mid + test::records("ALA", k.num + 1, c[2]));
        if (k.known)
            expectangles(three, 2, a[1]);
        else
            EXPECT_TRUE(failed(slot(three, 2).psi));  // the window skipped it
        EXPECT_EQ(static_cast<int32_t>(three.reading.table.used), 3);
    }
}

TEST(Assemble, FourthMainChainAtomEndsTheRun)
{
    // After N, CA and C of residue 2: a second CA with an alternate location
    // letter, or the N of an inserted residue 2A. The line shows that record's
    // own atom name and residue text. Nothing after it is read.
    struct Case {
        std::string extra, line;
    };
    const Case cases[] = {
        {"ATOM     99  CA BALA A   2      12.500  -3.250 100.125  0.50  9.00           C  \n",
         "     Too many main-chain atoms in one residue: CA   BALA   12.500   -3.250  100.125\r\n"},
        {"ATOM     99  N   GLY A   2A     -0.500   0.000-999.875  1.00  9.00           N  \n",
         "     Too many main-chain atoms in one residue: N    GLYA   -0.500    0.000 -999.875\r\n"},
    };
    auto c = test::chain(design(3));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.extra);
        std::string pdb = test::records("ALA", 1, c[0]) + test::records("ALA", 2, c[1]) + k.extra + "ATOM\n" +
                          test::records("ALA", 3, c[2]);
        ReadAll r = read_all(pdb);
        EXPECT_EQ(r.reading.end, ReadingEnd::too_many_main_chain_atoms);
        EXPECT_EQ(r.diagnostics, k.line);
    }
}

TEST(Assemble, FullTable)
{
    // Residue 2000 has only N and CA, so slot 1999 gets angles only from the
    // computation that ends the reading. The ATOM line after the first record
    // of residue 2001 would print diagnostics if it were read.
    const std::string full = "     Residue table is full: only the first 2000 residues are read\r\n";
    auto a = design(2002);
    auto c = test::chain(a);
    auto build = [&](int n) {
        std::string pdb;
        for (int k = 0; k < n; ++k) {
            if (k + 1 == static_cast<int>(table_capacity)) {
                pdb += test::atom_line("N", "ALA", 'A', k + 1, c[k].n[0], c[k].n[1], c[k].n[2]);
                pdb += test::atom_line("CA", "ALA", 'A', k + 1, c[k].ca[0], c[k].ca[1], c[k].ca[2]);
                continue;
            }
            std::string rec = test::records("ALA", k + 1, c[k]);
            if (k + 1 == static_cast<int>(table_capacity) + 1) rec.insert(rec.find('\n') + 1, "ATOM\n");
            pdb += rec;
        }
        return pdb;
    };
    struct Case {
        int residues;
        std::string console;
    };
    const Case cases[] = {{2000, ""}, {2001, full}, {2002, full}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.residues);
        ReadAll r = read_all(build(k.residues));
        EXPECT_EQ(r.reading.end, ReadingEnd::complete);
        EXPECT_EQ(r.diagnostics, k.console);
        EXPECT_EQ(r.reading.atoms, 3 * 1999 + 2);
        EXPECT_EQ(static_cast<int32_t>(r.reading.table.rows.size()), 2000);
        EXPECT_EQ(static_cast<int32_t>(r.reading.table.used), 2000);
        expectangles(r, 1999, a[1998]);
        expectnone(r, 2000);
        expectangles(r, 1998, a[1997]);
    }
}

}  // namespace
}  // namespace phipsi
