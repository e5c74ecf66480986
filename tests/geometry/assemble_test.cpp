#include "geometry/assemble.hpp"

#include "driver/blocks.hpp"
#include "support/assembly.hpp"
#include "support/backbone.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace phipsi {
namespace {

using test::Angles;
using test::Backbone;
using test::readall;
using test::Reading;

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

void expectnone(int slot)
{
    SCOPED_TRACE(testing::Message() << "slot " << slot);
    EXPECT_EQ(atom.phi[slot], 2000.0f);
    EXPECT_EQ(atom.psi[slot], 2000.0f);
    EXPECT_EQ(oth.omega[slot], 0.0f);
}

void expectangles(int slot, const Angles& a, bool phitoo = true)
{
    SCOPED_TRACE(testing::Message() << "slot " << slot);
    if (phitoo)
        EXPECT_NEAR(atom.phi[slot], a.phi, tol);
    else
        EXPECT_EQ(atom.phi[slot], 1000.0f);
    EXPECT_NEAR(atom.psi[slot], a.psi, tol);
    EXPECT_NEAR(oth.omega[slot], a.omega, tol);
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
        pdb += test::atomline("O", names[k], 'A', k + 1, 1, 2, 3);
        pdb += test::atomline("CB", names[k], 'A', k + 1, 4, 5, 6);
    }
    pdb += "TER\nEND\n";
    Reading r = readall(pdb);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.natoms, 25);
    EXPECT_EQ(r.nslots, 5);
    EXPECT_EQ(r.nknown, 5);
    EXPECT_EQ(r.console, "");
    expectnone(1);
    for (int k = 2; k <= 4; ++k) expectangles(k, a[k - 1]);
    expectnone(5);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(std::string(cha.label[k], 4), std::string(names[k - 1]) + "A");
        EXPECT_EQ(cha.code[k], "AEKSV"[k - 1]);
        EXPECT_EQ(atom.resnum[k], k);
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
        {22, 40, 1, 22},
        {1, 9, 2, 8},
        {23, 40, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.ifirst << " to " << k.ilast);
        Reading r = readall(pdb, k.ifirst, k.ilast);
        EXPECT_EQ(r.natoms, 3 * k.nslots);
        EXPECT_EQ(r.nslots, k.nslots);
        EXPECT_EQ(r.nknown, k.nslots);
        EXPECT_EQ(r.console, "");
        if (k.nslots == 0) continue;
        // The first and last slot keep 2000 though their neighbours are in the file.
        expectnone(1);
        expectnone(k.nslots);
        for (int s = 1; s <= k.nslots; ++s) {
            EXPECT_EQ(atom.resnum[s], k.first + s - 1);
            if (s > 1 && s < k.nslots) expectangles(s, a[k.first + s - 1 - 8]);
        }
    }
}

TEST(Assemble, RecordsOutsideTheRangeStillReportAMissingCoordinate)
{
    std::string bad = test::atomline("CA", "ALA", 'A', 9, 0, 0, 0);
    bad.replace(30, 8, "  12.3.4");
    auto c = test::chain(design(1));
    Reading r = readall(bad + test::records("ALA", 10, c[0]), 10, 20);
    EXPECT_EQ(r.natoms, 3);
    EXPECT_EQ(r.console, " PDB_CHECK> " + bad.substr(0, 70) +
                             "\r\n PDB_XYZ>       0.0000      0.0000      0.0000\r\n");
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
        Reading r = readall(k.pdb);
        EXPECT_EQ(r.nslots, k.n);
        EXPECT_EQ(r.nknown, k.n);
        EXPECT_EQ(r.natoms, 3 * k.n);
        for (int s = 1; s <= k.n; ++s) expectnone(s);
    }
}

TEST(Assemble, OnlyWater)
{
    std::string pdb;
    for (int k = 1; k <= 3; ++k) {
        pdb += test::atomline("O", "HOH", 'W', 300 + k, 1.0f * k, 0, 0);
        pdb += test::atomline("N", "HOH", 'W', 300 + k, 1.0f * k, 1.2f, 0);  // a stray name
    }
    Reading r = readall(pdb);
    EXPECT_EQ(r.natoms, 6);
    EXPECT_EQ(r.nslots, 3);
    EXPECT_EQ(r.nknown, 0);
    // Three slots are filled, so the end of data still computes the angles
    // of an empty window: every atom absent, every angle 1000, in slot 2.
    expectnone(1);
    EXPECT_EQ(atom.phi[2], 1000.0f);
    EXPECT_EQ(atom.psi[2], 1000.0f);
    EXPECT_EQ(oth.omega[2], 1000.0f);
    expectnone(3);
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(cha.code[s], 'O');
        EXPECT_EQ(std::string(cha.label[s], 4), "HOHW");
        EXPECT_EQ(atom.resnum[s], 300 + s);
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
        {"0123", {"-", "1", "2", "-"}, 4},
        {"X0123", {"-", "p0", "1", "2", "-"}, 5},
        {"01X23", {"-", "-", "1", "2", "-"}, 5},
        {"01XY23", {"-", "-", "-", "1", "2", "-"}, 6},
        {"0123X", {"-", "1", "2", "2", "-"}, 4},
        {"0123XY", {"-", "1", "2", "-", "2", "-"}, 4},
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
        Reading r = readall(pdb);
        ASSERT_EQ(r.nslots, static_cast<int32_t>(k.slots.size()));
        EXPECT_EQ(r.nknown, k.nknown);
        EXPECT_EQ(r.natoms, 3 * r.nslots);
        for (int s = 1; s <= r.nslots; ++s) {
            const std::string& e = k.slots[s - 1];
            if (e == "-")
                expectnone(s);
            else
                expectangles(s, a[e.back() - '0'], e[0] != 'p');
        }
    }
}

TEST(Assemble, MainChainAtomNames)
{
    auto a = design(3);
    auto c = test::chain(a);
    // Either case counts.
    const char* spellings[][3] = {{"n", "CA", "C"}, {"N", "ca", "C"}, {"N", "Ca", "c"}};
    for (const auto& names : spellings) {
        SCOPED_TRACE(testing::Message() << names[0] << " " << names[1] << " " << names[2]);
        const Backbone& b = c[1];
        std::string pdb = test::records("ALA", 1, c[0]);
        pdb += test::atomline(names[0], "SER", 'A', 2, b.n[0], b.n[1], b.n[2]);
        pdb += test::atomline(names[1], "SER", 'A', 2, b.ca[0], b.ca[1], b.ca[2]);
        pdb += test::atomline(names[2], "SER", 'A', 2, b.c[0], b.c[1], b.c[2]);
        pdb += test::records("ALA", 3, c[2]);
        Reading r = readall(pdb);
        EXPECT_EQ(r.status, -1);
        expectangles(2, a[1]);
    }
    // Not main-chain atoms: a fourth one would end the run.
    for (const char* other : {"N1", "CA1", "OXT", "CB", "1HB", "NA", "C1"}) {
        SCOPED_TRACE(other);
        std::string pdb = test::records("ALA", 1, c[0]) + test::records("SER", 2, c[1]);
        pdb += test::atomline(other, "SER", 'A', 2, 40, 40, 40);
        pdb += test::records("ALA", 3, c[2]);
        Reading r = readall(pdb);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.natoms, 10);
        expectangles(2, a[1]);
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
    pdb += test::atomline("C", "ALA", 'A', 3, b.c[0], b.c[1], b.c[2]);
    pdb += test::atomline("N", "ALA", 'A', 3, b.n[0], b.n[1], b.n[2]);
    pdb += test::atomline("CA", "ALA", 'A', 3, b.ca[0], b.ca[1], b.ca[2]);
    pdb += test::records("ALA", 4, c[3]);
    readall(pdb);
    expectangles(2, a[1]);
    expectangles(3, a[2]);
}

TEST(Assemble, ChainGap)
{
    auto a = design(6);
    auto c = test::chain(a);
    for (int k = 3; k < 6; ++k)
        for (auto* p : {&c[k].n, &c[k].ca, &c[k].c}) (*p)[1] += 8.0;
    std::string pdb;
    for (int k = 0; k < 6; ++k) pdb += test::records("ALA", k < 3 ? k + 1 : k + 10, c[k]);
    readall(pdb);
    expectangles(2, a[1]);
    // Across the gap: psi and omega before it, phi after it.
    EXPECT_NEAR(atom.phi[3], a[2].phi, tol);
    EXPECT_EQ(atom.psi[3], 1000.0f);
    EXPECT_EQ(oth.omega[3], 1000.0f);
    expectangles(4, a[3], false);
    expectangles(5, a[4]);
}

TEST(Assemble, GlycineMarkAndRecognisedNames)
{
    // resnum holds the magnitude of the number, negated for a glycine; the
    // range uses the number as the record has it.
    struct Case {
        std::string rec;   // "ATOM  " or "HETATM"
        std::string text;  // columns 17 to 20
        int num;
        int32_t ifirst, ilast;
        bool taken, known;
        int32_t resnum;
        char code;
    };
    const Case cases[] = {
        {"ATOM  ", " GLY", 5, 0, 0, true, true, -5, 'G'},
        {"ATOM  ", " GLY", -5, 0, 0, true, true, -5, 'G'},
        {"ATOM  ", " ALA", -5, 0, 0, true, true, 5, 'A'},
        {"ATOM  ", " GLY", 0, 0, 0, true, true, 0, 'G'},
        {"ATOM  ", " ALA", -5, -6, -4, true, true, 5, 'A'},
        {"ATOM  ", " ALA", -5, 4, 6, false, false, 0, 0},
        {"HETATM", " MET", 7, 0, 0, true, true, 7, 'M'},
        {"HETATM", " MSE", 7, 0, 0, true, false, 7, 'O'},
        {"ATOM  ", " gly", 7, 0, 0, true, false, 7, 'O'},
        {"ATOM  ", "AGLY", -7, 0, 0, true, false, 7, 'O'},  // an alternate location letter first
        {"ATOM  ", " HYP", 7, 0, 0, true, true, 7, 'O'},
        {"ATOM  ", " AIB", 7, 0, 0, true, true, 7, 'B'},
    };
    auto a = design(3);
    auto c = test::chain(a);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rec + k.text + " " + std::to_string(k.num));
        std::string mid = retag(retag(test::records("ALA", k.num, c[1]), 1, k.rec), 17, k.text);
        Reading r = readall(mid, k.ifirst, k.ilast);
        EXPECT_EQ(r.nslots, k.taken ? 1 : 0);
        if (!k.taken) continue;
        EXPECT_EQ(r.nknown, k.known ? 1 : 0);
        EXPECT_EQ(atom.resnum[1], k.resnum);
        EXPECT_EQ(cha.code[1], k.code);

        // Between two recognised residues, a recognised one gets its own angles.
        Reading three = readall(test::records("ALA", k.num - 1, c[0]) + mid +
                                test::records("ALA", k.num + 1, c[2]));
        if (k.known)
            expectangles(2, a[1]);
        else
            EXPECT_EQ(atom.psi[2], 1000.0f);  // the window skipped it
        EXPECT_EQ(three.nknown, 3);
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
        std::string pdb = test::records("ALA", 1, c[0]) + test::records("ALA", 2, c[1]) + k.extra +
                          "ATOM\n" + test::records("ALA", 3, c[2]);
        Reading r = readall(pdb);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.console, k.line);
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
            if (k + 1 == maxres) {
                pdb += test::atomline("N", "ALA", 'A', k + 1, c[k].n[0], c[k].n[1], c[k].n[2]);
                pdb += test::atomline("CA", "ALA", 'A', k + 1, c[k].ca[0], c[k].ca[1], c[k].ca[2]);
                continue;
            }
            std::string rec = test::records("ALA", k + 1, c[k]);
            if (k + 1 == maxres + 1) rec.insert(rec.find('\n') + 1, "ATOM\n");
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
        Reading r = readall(build(k.residues));
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.console, k.console);
        EXPECT_EQ(r.natoms, 3 * 1999 + 2);
        EXPECT_EQ(r.nslots, 2000);
        EXPECT_EQ(r.nknown, 2000);
        expectangles(1999, a[1998]);
        expectnone(2000);
        expectangles(1998, a[1997]);
        // Slot 2001 would spill into the start of the next field.
        EXPECT_EQ(atom.psi[0], 0.0f);
        EXPECT_EQ(atom.resnum[0], 0);
        EXPECT_EQ(cha.code[0], 0);
    }
}

}  // namespace
}  // namespace phipsi
