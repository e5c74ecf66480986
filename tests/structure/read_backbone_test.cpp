// Backbone rows of real entries against gemmi's (tests/data/**.rows.tsv, made
// by tests/reference/make_structure_reference.py), the same entry in every
// archive format, the selection, and files that are not structures.
#include "structure/read_backbone.hpp"
#include "structure/read_error.hpp"
#include "structure/structure_file.hpp"

#include "support/shell_run.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace phipsi {
namespace {

const std::string data = TEST_DATA_DIR "/";

std::vector<std::string> split(const std::string& line, char sep)
{
    std::vector<std::string> out;
    std::stringstream s(line);
    std::string field;
    while (std::getline(s, field, sep)) out.push_back(field);
    return out;
}

std::optional<double> angle(const std::string& text)
{
    if (text == "nan") return std::nullopt;
    return std::stod(text);
}

std::string describe(const BackboneRow& r)
{
    std::ostringstream s;
    s << "model " << r.model << " chain " << r.chain << " " << r.resname << " " << r.seqnum << r.icode
      << " altloc " << (r.altloc ? r.altloc : '-');
    return s.str();
}

void expect_angle(const std::optional<double>& got, const std::optional<double>& want, const char* what,
                  const BackboneRow& row)
{
    ASSERT_EQ(got.has_value(), want.has_value()) << what << " of " << describe(row);
    if (want) {
        EXPECT_NEAR(*got, *want, 0.001) << what << " of " << describe(row);
    }
}

class AgainstGemmi : public ::testing::TestWithParam<const char*> {};

TEST_P(AgainstGemmi, RowsAndAnglesMatch)
{
    const std::string entry = GetParam();
    const BackboneFile file = read_backbone(data + entry, {});
    ASSERT_EQ(file.error, "");
    std::ifstream ref(data + entry + ".rows.tsv");
    ASSERT_TRUE(ref) << entry;
    std::string line;
    std::size_t i = 0;
    while (std::getline(ref, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto f = split(line, '\t');
        ASSERT_EQ(f.size(), 12u) << line;
        ASSERT_LT(i, file.rows.size()) << "missing row " << line;
        const BackboneRow& r = file.rows[i++];
        SCOPED_TRACE(line);
        EXPECT_EQ(std::to_string(r.model), f[0]);
        EXPECT_EQ(r.chain, f[1]);
        EXPECT_EQ(std::to_string(r.seqnum), f[2]);
        EXPECT_EQ(r.icode, f[3] == "-" ? ' ' : f[3][0]);
        EXPECT_EQ(r.altloc, f[4] == "-" ? '\0' : f[4][0]);
        EXPECT_EQ(r.resname, f[5]);
        EXPECT_EQ(r.code, f[6][0]);
        expect_angle(r.phi, angle(f[7]), "phi", r);
        expect_angle(r.psi, angle(f[8]), "psi", r);
        expect_angle(r.omega, angle(f[9]), "omega", r);
        EXPECT_EQ(r.before_proline, f[10] == "1");
        EXPECT_EQ(r.counted_conformer, f[11] == "1");
    }
    EXPECT_EQ(i, file.rows.size()) << "rows beyond the reference";
}

// Alternate conformations and insertion codes (1orc), microheterogeneity
// (3JQH), MSE (5i55), gzip-compressed mmCIF (1cbs), D- and N-methyl amino
// acids with conformers (1pfe), several chains (4oz7, 1GBT, rnase_frag),
// NMR models (1LCD), old-style ID columns 73-80 (1hpv).
INSTANTIATE_TEST_SUITE_P(Entries, AgainstGemmi,
                         ::testing::Values("structures/1orc.pdb", "structures/1orc.cif",
                                           "structures/3JQH.cif", "structures/5i55.cif",
                                           "structures/1cbs.cif.gz", "structures/1pfe.cif.gz",
                                           "structures/4oz7.pdb", "structures/1GBT.cif",
                                           "structures/rnase_frag.pdb", "1LCD.pdb", "1hpv.pdb"));

bool same_row(const BackboneRow& a, const BackboneRow& b)
{
    return a.model == b.model && a.chain == b.chain && a.seqnum == b.seqnum && a.icode == b.icode &&
           a.altloc == b.altloc && a.resname == b.resname && a.code == b.code &&
           a.before_proline == b.before_proline && a.counted_conformer == b.counted_conformer &&
           a.phi == b.phi && a.psi == b.psi && a.omega == b.omega;
}

void expect_same_rows(const std::string& a, const std::string& b)
{
    const BackboneFile x = read_backbone(data + a, {}), y = read_backbone(data + b, {});
    ASSERT_EQ(x.error + y.error, "");
    ASSERT_EQ(x.rows.size(), y.rows.size()) << a << " " << b;
    ASSERT_FALSE(x.rows.empty());
    for (std::size_t i = 0; i < x.rows.size(); ++i)
        EXPECT_TRUE(same_row(x.rows[i], y.rows[i])) << describe(x.rows[i]) << " / " << describe(y.rows[i]);
}

TEST(ArchiveFormats, SameEntryGivesTheSameRows)
{
    expect_same_rows("structures/1orc.pdb", "structures/1orc.cif");
    expect_same_rows("structures/1orc.pdb", "structures/1orc.pdb.gz");
    expect_same_rows("structures/1orc.pdb", "structures/1orc.cif.gz");
    expect_same_rows("structures/4oz7.pdb", "structures/4oz7.cif");
}

// A gzip file of two members states only the last one's size in its
// trailer: the text must still be read whole.
TEST(ArchiveFormats, GzipOfTwoMembersIsReadWhole)
{
    test::TempDir tmp;
    const std::string text = test::read_file(data + "structures/1orc.cif");
    test::write_file(tmp / "a", text.substr(0, text.size() / 2));
    test::write_file(tmp / "b", text.substr(text.size() / 2));
    const std::string two = tmp / "two.cif.gz";
    ASSERT_EQ(test::shell("cd " + test::quoted(tmp.path.string()) +
                          " && gzip -c a > two.cif.gz && gzip -c b >> two.cif.gz")
                  .status,
              0);
    const BackboneFile a = read_backbone(data + "structures/1orc.pdb", {}), b = read_backbone(two, {});
    ASSERT_EQ(b.error, "");
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t i = 0; i < a.rows.size(); ++i) EXPECT_TRUE(same_row(a.rows[i], b.rows[i]));
}

TEST(ArchiveFormats, FormatIsTakenFromTheContentNotTheName)
{
    test::TempDir tmp;
    const std::string disguised = tmp / "1orc.txt";
    std::filesystem::copy_file(data + "structures/1orc.cif.gz", disguised);
    const BackboneFile a = read_backbone(data + "structures/1orc.pdb", {}), b = read_backbone(disguised, {});
    ASSERT_EQ(b.error, "");
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t i = 0; i < a.rows.size(); ++i) EXPECT_TRUE(same_row(a.rows[i], b.rows[i]));
}

TEST(Selection, PicksRowsWithoutChangingTheirAngles)
{
    const BackboneFile all = read_backbone(data + "1LCD.pdb", {});
    Selection sel;
    sel.model = 2;
    sel.chains = {"A"};
    sel.first = ResidueBound{10};
    sel.last = ResidueBound{20};
    const BackboneFile some = read_backbone(data + "1LCD.pdb", sel);
    std::vector<BackboneRow> expected;
    for (const BackboneRow& r : all.rows)
        if (r.model == 2 && r.chain == "A" && r.seqnum >= 10 && r.seqnum <= 20) expected.push_back(r);
    ASSERT_EQ(some.rows.size(), expected.size());
    ASSERT_EQ(expected.size(), 11u);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(same_row(some.rows[i], expected[i]));
    // Residue 10 keeps its phi: its neighbour 9 is outside the range but still read.
    EXPECT_TRUE(some.rows.front().phi.has_value());
}

// 1orc numbers its residues 55, 56, 56A to 56E, 57: a bare number takes in
// every insertion code of that number, a letter narrows the end to it.
TEST(Selection, RangesWithInsertionCodes)
{
    const struct {
        ResidueBound first, last;
        std::string expected;
    } cases[] = {
        {{56, 'B'}, {57}, "56B 56C 56D 56E 57"}, {{56}, {56}, "56 56A 56B 56C 56D 56E"},
        {{56, 'A'}, {56, 'C'}, "56A 56B 56C"},   {{55}, {56, 'A'}, "55 56 56A"},
        {{56, 'E'}, {56, 'E'}, "56E"},           {{56, 'F'}, {56, 'Z'}, ""},
    };
    for (const auto& c : cases) {
        Selection sel;
        sel.first = c.first;
        sel.last = c.last;
        const BackboneFile f = read_backbone(data + "structures/1orc.pdb", sel);
        std::string got;
        for (const BackboneRow& r : f.rows) {
            if (!r.counted_conformer) continue;
            if (!got.empty()) got += ' ';
            got += std::to_string(r.seqnum);
            if (r.icode != ' ') got += r.icode;
        }
        EXPECT_EQ(got, c.expected) << c.first.number << c.first.icode << ":" << c.last.number << c.last.icode;
    }
}

TEST(Selection, NothingSelectedIsANoteNotAnError)
{
    Selection sel;
    sel.chains = {"Z"};
    const BackboneFile f = read_backbone(data + "1LCD.pdb", sel);
    EXPECT_EQ(f.error, "");
    EXPECT_TRUE(f.rows.empty());
    EXPECT_NE(f.note.find("selection"), std::string::npos);
}

TEST(NoAminoAcids, CaOnlyEntryGivesANote)
{
    const BackboneFile f = read_backbone(data + "structures/1lzh.pdb.gz", {});
    EXPECT_EQ(f.error, "");
    EXPECT_TRUE(f.rows.empty());
    EXPECT_NE(f.note.find("no amino-acid residues"), std::string::npos);
}

// A chain break: residues 1-2 bonded, 3 moved 10 A away. Worked by hand:
// no phi or omega for 3, no psi for 2; the ideal trans geometry below gives
// omega(2) = 180.
TEST(PeptideBond, ChainBreakGivesNoAngle)
{
    test::TempDir tmp;
    auto atom = [](int serial, const char* name, int res, double x, double y, double z) {
        char line[100];
        std::snprintf(line, sizeof line,
                      "ATOM  %5d  %-3s ALA A%4d    %8.3f%8.3f%8.3f  1.00 10.00           %c\n", serial, name,
                      res, x, y, z, name[0]);
        return std::string(line);
    };
    // A planar trans zig-zag: CA(1) C(1) N(2) CA(2) in one plane, trans.
    std::string pdb = atom(1, "N", 1, -1.0, 1.0, 0.0) + atom(2, "CA", 1, 0.0, 0.0, 0.0) +
                      atom(3, "C", 1, 1.5, 0.0, 0.0) + atom(4, "N", 2, 2.0, 1.3, 0.0) +
                      atom(5, "CA", 2, 3.5, 1.3, 0.0) + atom(6, "C", 2, 4.0, 0.0, 0.0) +
                      atom(7, "N", 3, 15.0, 1.3, 0.0) + atom(8, "CA", 3, 16.5, 1.3, 0.0) +
                      atom(9, "C", 3, 17.0, 0.0, 0.0) + "END\n";
    test::write_file(tmp / "break.pdb", pdb);
    const BackboneFile f = read_backbone(tmp / "break.pdb", {});
    ASSERT_EQ(f.error, "");
    ASSERT_EQ(f.rows.size(), 3u);
    ASSERT_TRUE(f.rows[1].omega.has_value());
    EXPECT_NEAR(*f.rows[1].omega, 180.0, 1e-9);
    EXPECT_TRUE(f.rows[1].phi.has_value());
    EXPECT_FALSE(f.rows[1].psi.has_value());
    EXPECT_FALSE(f.rows[2].phi.has_value());
    EXPECT_FALSE(f.rows[2].omega.has_value());
}

// A chain ID that comes back after another chain starts a chain of its own,
// as gemmi reads it: a residue number seen in the first stretch gives a row
// again, and, when the chain between gives no row, the two rows of one
// label follow each other.
TEST(ChainIds, AChainThatComesBackIsReadAgain)
{
    test::TempDir tmp;
    auto atom = [](const char* name, char chain, int res, double x, double y, double z) {
        char line[100];
        std::snprintf(line, sizeof line,
                      "ATOM      1  %-3s ALA %c%4d    %8.3f%8.3f%8.3f  1.00 10.00           %c\n", name,
                      chain, res, x, y, z, name[0]);
        return std::string(line);
    };
    const std::string stretch = atom("N", 'A', 1, -1.0, 1.0, 0.0) + atom("CA", 'A', 1, 0.0, 0.0, 0.0) +
                                atom("C", 'A', 1, 1.5, 0.0, 0.0) + atom("N", 'A', 2, 2.0, 1.3, 0.0) +
                                atom("CA", 'A', 2, 3.5, 1.3, 0.0) + atom("C", 'A', 2, 4.0, 0.0, 0.0);
    test::write_file(tmp / "again.pdb", stretch + atom("CA", 'B', 5, 30.0, 0.0, 0.0) + stretch + "END\n");
    Selection two;
    two.first = ResidueBound{2, '\0'};
    two.last = ResidueBound{2, '\0'};
    const BackboneFile f = read_backbone(tmp / "again.pdb", two);
    ASSERT_EQ(f.error, "");
    ASSERT_EQ(f.rows.size(), 2u);
    for (const BackboneRow& r : f.rows) {
        EXPECT_EQ(r.chain, "A");
        EXPECT_EQ(r.seqnum, 2);
        EXPECT_TRUE(r.phi.has_value());  // each from its own stretch's residue 1
        EXPECT_TRUE(r.counted_conformer);
    }
}

struct BadFile {
    const char* name;
    std::string bytes;
    const char* reason;  // part of the message
};

std::string truncated(const std::string& path)
{
    std::string all = test::read_file(path);
    return all.substr(0, all.size() / 2);
}

// A gzip file whose CRC, the trailer's first four bytes, is wrong.
std::string wrong_crc(const std::string& path)
{
    std::string all = test::read_file(path);
    all[all.size() - 8] = static_cast<char>(all[all.size() - 8] ^ 1);
    return all;
}

TEST(BadInput, EachFileGivesItsReason)
{
    test::TempDir tmp;
    const std::vector<BadFile> cases = {
        {"empty.pdb", "", "empty file"},
        {"binary.pdb",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                     16),
         "binary"},
        {"page.cif", "<!DOCTYPE html>\n<html><body>Not Found</body></html>\n", "HTML"},
        {"blanks.pdb", "  \n\n \t\n", "blanks"},
        {"cut.cif.gz", truncated(data + "structures/1cbs.cif.gz"), "truncated"},
        {"badcrc.cif.gz", wrong_crc(data + "structures/1cbs.cif.gz"), "gzip data: incorrect data check"},
        {"garbage.gz", std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10) + "this is not deflate data at all",
         "gzip"},
        {"broken.cif", "data_x\nloop_\n_atom_site.id\n_atom_site.type_symbol\n1 'unterminated\n",
         "line 5, column 16: unterminated"},
        {"nocolumn.cif", "data_x\nloop_\n_atom_site.id\n_atom_site.Cartn_x\n1 2.0\n",
         "no type_symbol column"},
        {"noatoms.cif", "data_x\n_cell.length_a 10\n", ""},
        {"short.pdb", "ATOM      1  N   ALA A   1      11.000\n", "too short"},
    };
    for (const BadFile& c : cases) test::write_file(tmp / c.name, c.bytes);
    for (const BadFile& c : cases) {
        const BackboneFile f = read_backbone(tmp / c.name, {});
        if (std::string(c.name) == "noatoms.cif") {
            // A valid mmCIF with no atoms: nothing to read, no error.
            EXPECT_EQ(f.error, "") << c.name;
            EXPECT_NE(f.note, "") << c.name;
            continue;
        }
        EXPECT_NE(f.error.find(c.reason), std::string::npos) << c.name << ": " << f.error;
        EXPECT_EQ(f.error.find('\n'), std::string::npos) << c.name << ": " << f.error;
        EXPECT_TRUE(f.rows.empty()) << c.name;
    }
    EXPECT_EQ(read_backbone(tmp.path.string(), {}).error, "is a directory");
    EXPECT_EQ(read_backbone(tmp / "missing.pdb", {}).error, "No such file or directory");
}

// The head of a file is text: a control character anywhere in it (but a
// tab, a line end, a form feed or a vertical tab) makes it binary, wherever
// it falls among the bytes read together.
TEST(BadInput, AControlCharacterAnywhereInTheHeadIsBinary)
{
    const std::string text = "data_x\nloop_\n_atom_site.id\n1\n";
    EXPECT_EQ(sniff_format(text), CoordinateFormat::mmcif);
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (const char allowed : {'\t', '\n', '\r', '\f', '\v'}) {
            std::string head = text;
            head[at] = allowed;
            try {
                (void)sniff_format(head);
            } catch (const ReadError& e) {
                EXPECT_EQ(std::string(e.what()).find("binary"), std::string::npos) << at;
            }
        }
        for (const char control : {'\0', '\x01', '\x1b', '\x1f'}) {
            std::string head = text;
            head[at] = control;
            try {
                (void)sniff_format(head);
                ADD_FAILURE() << "byte " << int(control) << " at " << at << " was not refused";
            } catch (const ReadError& e) {
                EXPECT_NE(std::string(e.what()).find("binary"), std::string::npos) << at;
            }
        }
    }
}

// A coordinate field is a number read whole, as from_chars reads it; the
// forms coordinates are written in are taken without asking it.
TEST(BadInput, CoordinateFieldsAreNumbersReadWhole)
{
    const std::string pept = test::read_file(data + "pept.pdb");
    const std::size_t line = pept.find("ATOM");
    struct Field {
        const char* x;  // columns 31-38
        bool read;
    };
    const std::vector<Field> fields = {{" -12.345", true},  {"  12.345", true},  {"     1. ", true},
                                       {"     .5 ", true},  {"    -.5 ", true},  {"  +1.500", true},
                                       {"  007.50", true},  {"      -0", true},  {"1.5e1   ", true},
                                       {"     nan", true},  {"   1.2.3", false}, {"  1.5-2 ", false},
                                       {"  - 1.0 ", false}, {"      -.", false}, {"       .", false},
                                       {"  12,345", false}, {"   --1.0", false}};
    test::TempDir tmp;
    for (const Field& f : fields) {
        std::string text = pept;
        text.replace(line + 30, 8, f.x);
        test::write_file(tmp / "x.pdb", text);
        const BackboneFile file = read_backbone(tmp / "x.pdb", {});
        if (f.read)
            EXPECT_EQ(file.error, "") << "'" << f.x << "'";
        else
            EXPECT_NE(file.error.find("the x coordinate is not a number"), std::string::npos)
                << "'" << f.x << "': " << file.error;
    }
}

}  // namespace
}  // namespace phipsi
