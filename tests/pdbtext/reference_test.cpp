// The angles of real entries against gemmi 0.5.7 (tests/data/*.ref.tsv,
// written by tests/reference/make_reference.py).
//
// Compared: every angle that both sides define, in a slot that holds its own
// residue's angles. Slot s holds its residue's psi and omega when s and s + 1
// are recognised residues (the window then has s in the middle and s + 1
// newest), and its phi when s - 1 is recognised too; the program must have
// stored angles there and the value must lie within -180..180. Slots are
// matched to reference rows in file order by name, chain and number. Every
// angle compared agrees within 0.1 degree. Compared of those the reference defines:
//   1LCD 447 of 450, 1hpv 585 of 588, 1tii 2109 of 2112, 2BEG 372 of 375,
//   3al1 64 of 68, il2 369 of 372, pept 33 of 36.
//
// Left out, and why:
// - Residues whose names are not recognised never get angles of their own:
//   the DNA of 1LCD (DA, DC, DG, DT), caps and ligands (ACE, MPD, ETA of 3al1;
//   NA of 1LCD) and all waters.
// - Slot 1 never receives angles: psi and omega of PRO A1 (1hpv), GLY D1
//   (1tii), LEU A17 (2BEG), SER 4 (il2) and ASP E1 (pept).
// - The last recognised residue before unrecognised ones keeps 2000, as its
//   angles would need the next slot recognised: phi of ARG A51 in each of the
//   3 models of 1LCD (DNA of the next model follows), PHE B99 (1hpv), ASN C230
//   (1tii), ALA E42 (2BEG), GLY A112 and GLY B212 (3al1, waters and the ACE
//   of chain B follow), THR 133 (il2) and THR E13 (pept).
// - phi after an unrecognised residue, where the window's previous position
//   holds no residue or another one: GLU A101 and GLU B201 after the ACE caps
//   of 3al1 (the program gives 1000). MET A1 of 1LCD, after the DNA, has phi
//   1000 in the program and none in the reference; its psi and omega are
//   compared.
// - Chain ends: where the C-N distance across a chain boundary exceeds 3 A
//   the program gives 1000 and the reference none, e.g. 1hpv PHE A99 to
//   PRO B1 (3.25 A): psi and omega of A99 and phi of B1.
// - a_structure, deliberately corrupted (duplicate atoms, alternate
//   locations, insertion codes): residue 2 (ARG) lists its N twice, so its C
//   is a fourth main-chain atom and the run ends there, as the second test
//   below checks. No angle of it is compared.
#include "residues/recognised_names.hpp"
#include "support/assembly.hpp"
#include "support/capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace phipsi {
namespace {

// One residue as the reference library read it.
struct Row {
    std::string chain, resname;
    int seqnum = 0;
    double angle[3];  // phi, psi, omega; NaN where undefined
};

std::vector<Row> reference(const std::string& path)
{
    std::ifstream in(path);
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream f(line);
        std::string model, chain, seq, icode, name, a[3];
        std::getline(f, model, '\t');
        std::getline(f, chain, '\t');
        std::getline(f, seq, '\t');
        std::getline(f, icode, '\t');
        std::getline(f, name, '\t');
        for (auto& s : a) std::getline(f, s, '\t');
        Row r;
        r.chain = chain == "-" ? " " : chain;
        r.resname = name;
        r.seqnum = std::stoi(seq);
        for (int k = 0; k < 3; ++k) r.angle[k] = a[k] == "nan" ? NAN : std::stod(a[k]);
        rows.push_back(r);
    }
    return rows;
}

// The label a residue of this name and chain gets: the non-blank characters
// of name and chain, at most 4, packed to the left.
std::string label(const Row& r)
{
    std::string s;
    for (char c : r.resname + r.chain)
        if (c != ' ' && s.size() < 4) s += c;
    s.resize(4, ' ');
    return s;
}

bool recognised(const ResidueTable& t, int slot)
{
    if (slot < 1 || slot > static_cast<int>(t.rows.size())) return false;
    return recognised_symbol(t.rows[static_cast<std::size_t>(slot - 1)].label.data()).has_value();
}

// Entries that a fourth main-chain atom stops, with the line it prints.
// a_structure: residue 2 (ARG) has its N twice, then CA; its C is the fourth.
const std::map<std::string, std::string> stopped = {
    {"a_structure.pdb",
     "     Too many main-chain atoms in one residue: C    ARGA   -3.361    6.101   15.403\r\n"},
};

// Every entry with reference angles, or only those read to their end.
std::vector<std::string> entries(bool all)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(TEST_DATA_DIR)) {
        std::string n = e.path().filename().string();
        const std::string ext = ".ref.tsv";
        if (!n.ends_with(ext)) continue;
        n.resize(n.size() - ext.size());
        if (all || !stopped.count(n)) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Reference : public testing::TestWithParam<std::string> {};

TEST_P(Reference, AnglesAgree)
{
    const std::string entry = GetParam();
    auto rows = reference(std::string(TEST_DATA_DIR) + "/" + entry + ".ref.tsv");
    ASSERT_FALSE(rows.empty());
    test::ReadAll all = test::read_all(test::data_file(entry));
    ASSERT_EQ(all.reading.end, ReadingEnd::complete);
    EXPECT_EQ(all.diagnostics, "");
    const ResidueTable& t = all.reading.table;
    const int nslots = static_cast<int>(t.rows.size());

    const char* names[] = {"phi", "psi", "omega"};
    int compared = 0, defined = 0;
    std::vector<std::string> left;
    std::size_t next = 0;  // reference rows are matched in file order
    int runs = 0;          // runs of consecutive recognised slots
    for (int s = 1; s <= nslots; ++s) {
        if (!recognised(t, s)) continue;
        if (!recognised(t, s - 1)) ++runs;
        const Residue& res = t.rows[static_cast<std::size_t>(s - 1)];
        const int number = res.number;
        const std::string lab(res.label.data(), 4);
        std::size_t j = next;
        while (j < rows.size() && !(rows[j].seqnum == number && label(rows[j]) == lab)) ++j;
        ASSERT_LT(j, rows.size()) << "slot " << s << " " << lab << number << " has no reference row";
        next = j + 1;
        const Row& row = rows[j];
        // Angles stored in slot s describe the window's middle residue, which
        // is this slot's residue when the slot after it is recognised; phi
        // also needs the slot before it recognised. A slot that never
        // received angles keeps phi 2000 (and omega 0).
        const bool after = s > 1 && s < nslots && recognised(t, s + 1);
        const bool before = recognised(t, s - 1);
        const bool stored = res.phi.state != AngleState::not_computed;
        const Angle* angles[3] = {&res.phi, &res.psi, &res.omega};
        for (int k = 0; k < 3; ++k) {
            const bool own = after && (k > 0 || before);
            const bool ours = angles[k]->computed() && std::fabs(angles[k]->degrees) <= 180.0f;
            const float got = angles[k]->degrees;
            const bool theirs = !std::isnan(row.angle[k]);
            if (theirs) ++defined;
            std::ostringstream what;
            what << lab << number << " (slot " << s << ") " << names[k] << ": " << got << " vs "
                 << row.angle[k];
            if (own && ours && theirs) {
                ++compared;
                EXPECT_NEAR(std::remainder(got - row.angle[k], 360.0), 0.0, 0.1) << what.str();
            } else if (ours || theirs) {
                left.push_back(what.str() + (!stored ? ", never stored"
                                             : !own  ? ", previous residue not in the window"
                                             : !ours ? ", bond-length test failed"
                                                     : ", undefined in the reference"));
            }
        }
    }
    std::string list;
    for (const auto& l : left) list += "\n  " + l;
    // Only the ends of each run of recognised residues may be left out: at
    // its start the phi (psi and omega too in slot 1, which never receives
    // angles), at its end the three angles of the last slot.
    EXPECT_LE(left.size(), 4u * runs + 1) << list;
    EXPECT_GE(compared, 0.9 * defined) << "compared " << compared << " of " << defined << list;
    std::cout << entry << ": compared " << compared << " of " << defined << " angles" << list << "\n";
}

INSTANTIATE_TEST_SUITE_P(Entries, Reference, testing::ValuesIn(entries(false)),
                         [](const testing::TestParamInfo<std::string>& p) {
                             std::string n = p.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(Reference, EntriesStoppedByAFourthMainChainAtom)
{
    for (const auto& [entry, line] : stopped) {
        SCOPED_TRACE(entry);
        // A whole run: the line, and nothing after it (no read summary, no
        // output file), exit status 0.
        test::Result run = test::run_in_memory(entry + "\n\n\n", test::data_file(entry));
        EXPECT_EQ(run.status, 0);
        ASSERT_GE(run.console.size(), line.size());
        EXPECT_EQ(run.console.substr(run.console.size() - line.size()), line);
        EXPECT_EQ(run.console.find("Read"), std::string::npos);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, "");
    }
}

TEST(Reference, EveryEntryIsThere)
{
    // The comparison must not pass by finding nothing to compare.
    auto names = entries(true);
    for (const char* e : {"1LCD.pdb", "1hpv.pdb", "1tii.pdb", "2BEG.pdb", "3al1.pdb", "a_structure.pdb",
                          "il2.pdb", "pept.pdb"})
        EXPECT_NE(std::find(names.begin(), names.end(), e), names.end()) << e;
}

}  // namespace
}  // namespace phipsi
