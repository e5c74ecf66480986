#include "pdbtext/record_reader.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace phipsi {
namespace {

// Reads records one by one from bytes in memory, keeping the items between
// calls as a caller does, and capturing the console.
struct Reader {
    explicit Reader(std::string b) : bytes(std::move(b)), source(bytes), diagnostics(text) {}
    RecordKind next() { return read_record(source, std::nullopt, diagnostics, rec); }
    std::string atname() const { return std::string(rec.atom_name.data(), 4); }
    std::string restext() const { return std::string(rec.residue_text.data(), 4); }
    const std::string& console()
    {
        diagnostics.flush();
        return text;
    }
    std::string bytes;
    PdbSource source;
    std::string text;
    Out diagnostics;
    AtomRecord rec;
};

// An atom record from its fields, each given at its full column width:
// atom name (13-16), residue text (17-22), residue number (23-29), x (31-38),
// y (39-46), z (47-54); then columns 55 to 80.
std::string record(std::string name, std::string text, std::string num, std::string x = "   1.500",
                   std::string y = "  -2.250", std::string z = "   0.125",
                   std::string tail = "  1.00 20.00           C  ")
{
    EXPECT_EQ(name.size(), 4u);
    EXPECT_EQ(text.size(), 6u);
    EXPECT_EQ(num.size(), 7u);
    EXPECT_EQ(x.size() + y.size() + z.size(), 24u);
    std::string s = "ATOM     12 " + name + text + num + " " + x + y + z + tail;
    EXPECT_EQ(s.size(), 80u);
    return s;
}

const std::string check = " PDB_CHECK> ";
const std::string nonumber = " PDB_XYZ>       0.0000      0.0000      0.0000\r\n";

// The pair of diagnostic lines for a line whose first 70 columns are these.
std::string diagnostics(std::string cols)
{
    cols.resize(70, ' ');
    return check + cols + "\r\n" + nonumber;
}

TEST(RecordReader, RecordStatus)
{
    struct Case {
        const char* bytes;
        RecordKind status;
    };
    const Case cases[] = {
        {"END\n", RecordKind::end_of_data},  // the blank fill makes column 4 a blank
        {"END", RecordKind::end_of_data},    // ... also with no line end at all
        {"END   MORE\n", RecordKind::end_of_data},
        {"ENDMDL\n", RecordKind::other},
        {"ENDROOT\n", RecordKind::other},
        {"END.\n", RecordKind::other},
        {"end\n", RecordKind::other},
        {" END\n", RecordKind::other},
        {"TER\n", RecordKind::other},
        {"MODEL        1\n", RecordKind::other},
        {"\n", RecordKind::other},
        {"HETATM    1  O   HOH A 301      1.000   2.000   3.000\n", RecordKind::atom},
        {"HETA\n", RecordKind::atom},
        {"atom      1  CA  ALA A   1      1.000   2.000   3.000\n", RecordKind::other},
        {"Atom      1  CA  ALA A   1      1.000   2.000   3.000\n", RecordKind::other},
        {"", RecordKind::end_of_data},  // an empty file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.bytes << '"');
        Reader r(c.bytes);
        EXPECT_EQ(r.next(), c.status);
    }
}

TEST(RecordReader, LineEnds)
{
    // A CR directly before the LF, or as the very last byte, belongs to the
    // line end; any other CR is an ordinary character of the line.
    struct Case {
        const char* bytes;
        RecordKind status;
    };
    const Case cases[] = {
        {"END\r\n", RecordKind::end_of_data}, {"END\r", RecordKind::end_of_data},
        {"END\r\r\n", RecordKind::other},  // the first CR stays in column 4
        {"END\rX\n", RecordKind::other},      {"END\rATOM\n", RecordKind::other},  // one line, not two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(c.bytes)));
        Reader r(c.bytes);
        EXPECT_EQ(r.next(), c.status);
    }
    Reader r("TER\r\nEND\r\n");
    EXPECT_EQ(r.next(), RecordKind::other);
    EXPECT_EQ(r.next(), RecordKind::end_of_data);
}

TEST(RecordReader, AtomRecordItems)
{
    struct Case {
        std::string name, text, num;
        const char* atname;
        const char* restext;
        int32_t resno;
    };
    const Case cases[] = {
        {" CA ", " ALA A", "  52   ", "CA  ", "ALAA", 52},
        {"1HB ", " ALA A", "  52A  ", "1HB ", "ALAA", 52},  // a letter ends the number
        {" N  ", " HOH  ", "   -5  ", "N   ", "HOH ", -5},
        {" C  ", "AALA A", "1234   ", "C   ", "AALA", 1234},  // the chain letter is dropped
        {"OXT ", " GLY B", "       ", "OXT ", "GLYB", 0},     // no number: 0, silently
        {" C A", "A L A ", "   12.5", "CA  ", "ALA ", 13},    // halves go up
        {"    ", "      ", "  -12.5", "    ", "    ", -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "|" + c.text + "|" + c.num);
        Reader r(record(c.name, c.text, c.num) + "\n");
        ASSERT_EQ(r.next(), RecordKind::atom);
        EXPECT_EQ(r.atname(), c.atname);
        EXPECT_EQ(r.restext(), c.restext);
        EXPECT_EQ(r.rec.residue_number, c.resno);
        EXPECT_EQ(r.rec.xyz[0], 1.5f);
        EXPECT_EQ(r.rec.xyz[1], -2.25f);
        EXPECT_EQ(r.rec.xyz[2], 0.125f);
        EXPECT_EQ(r.console(), "");
    }
}

TEST(RecordReader, CoordinatesComeFromTheirOwnColumns)
{
    // Adjacent fields with no blank between them, as in large structures.
    Reader r(record(" CA ", " ALA A", "  101  ", "-123.125", "4567.500", "-999.750") + "\n");
    ASSERT_EQ(r.next(), RecordKind::atom);
    EXPECT_EQ(r.rec.xyz[0], -123.125f);
    EXPECT_EQ(r.rec.xyz[1], 4567.5f);
    EXPECT_EQ(r.rec.xyz[2], -999.75f);
}

TEST(RecordReader, CoordinateWithoutANumber)
{
    // 12.3.4: the scanner stops at the second decimal point with no number.
    // Columns 71 to 80 are not part of the echoed line.
    std::string line =
        record(" CA ", " ALA A", "   7   ", "  12.3.4", "   2.500", "  -3.750", "  1.00 20.00    ##########");
    Reader r(line + "\n");
    ASSERT_EQ(r.next(), RecordKind::atom);
    EXPECT_EQ(r.rec.xyz[0], 0.0f);
    EXPECT_EQ(r.rec.xyz[1], 2.5f);
    EXPECT_EQ(r.rec.xyz[2], -3.75f);
    EXPECT_EQ(r.rec.residue_number, 7);
    EXPECT_EQ(r.console(), diagnostics(line.substr(0, 70)));
    EXPECT_EQ(r.console().find('#'), std::string::npos);
}

TEST(RecordReader, LineOfOnlyATOM)
{
    // Three pairs of diagnostic lines (x, y, z), each echoing the line as
    // it stands between the line ends.
    struct Case {
        const char* bytes;
        std::string cols;
    };
    const Case cases[] = {
        {"ATOM\n", "ATOM"}, {"ATOM", "ATOM"},         {"ATOM\r\n", "ATOM"},
        {"ATOM\r", "ATOM"}, {"ATOM\r\r\n", "ATOM\r"}, {"ATOM\rZ\n", "ATOM\rZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        Reader r(c.bytes);
        ASSERT_EQ(r.next(), RecordKind::atom);
        EXPECT_EQ(r.rec.xyz[0], 0.0f);
        EXPECT_EQ(r.rec.xyz[1], 0.0f);
        EXPECT_EQ(r.rec.xyz[2], 0.0f);
        EXPECT_EQ(r.rec.residue_number, 0);
        EXPECT_EQ(r.atname(), "    ");
        EXPECT_EQ(r.restext(), "    ");
        std::string pair = diagnostics(c.cols);
        EXPECT_EQ(r.console(), pair + pair + pair);
        EXPECT_EQ(pair.size(), 82u + 2u + 46u + 2u);
    }
}

TEST(RecordReader, LongLineIsCutAtColumn80)
{
    // Columns 81 to 100 hold what would be a record of its own.
    std::string first = record(" N  ", " SER A", "   3   ") + "END                 ";
    ASSERT_EQ(first.size(), 100u);
    std::string second = record(" CA ", " SER A", "   3   ", "  -1.000", "  -2.000", "  -3.000");
    Reader r(first + "\n" + second + "\nEND\n");
    ASSERT_EQ(r.next(), RecordKind::atom);
    EXPECT_EQ(r.atname(), "N   ");
    ASSERT_EQ(r.next(), RecordKind::atom);
    EXPECT_EQ(r.atname(), "CA  ");
    EXPECT_EQ(r.rec.xyz[0], -1.0f);
    EXPECT_EQ(r.next(), RecordKind::end_of_data);
    EXPECT_EQ(r.console(), "");
}

TEST(RecordReader, ItemsKeptAndEndOfDataRepeats)
{
    Reader r(record(" CA ", " ALA A", "   9   ") + "\nTER\n");
    ASSERT_EQ(r.next(), RecordKind::atom);
    for (RecordKind expected :
         {RecordKind::other, RecordKind::end_of_data, RecordKind::end_of_data, RecordKind::end_of_data}) {
        EXPECT_EQ(r.next(), expected);
        EXPECT_EQ(r.rec.residue_number, 9);
        EXPECT_EQ(r.rec.xyz[0], 1.5f);
        EXPECT_EQ(r.rec.xyz[1], -2.25f);
        EXPECT_EQ(r.rec.xyz[2], 0.125f);
        EXPECT_EQ(r.atname(), "CA  ");
        EXPECT_EQ(r.restext(), "ALAA");
    }
}

// A coordinate file on disk, read through the block buffer.
struct DiskFile {
    explicit DiskFile(const std::string& bytes)
        : path(testing::TempDir() + "readpdb_" + std::to_string(::getpid()) + ".pdb")
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        int error = 0;
        source = PdbSource::open(path.c_str(), error);
        EXPECT_TRUE(source) << error;
    }
    ~DiskFile()
    {
        source.reset();
        std::remove(path.c_str());
    }
    std::string path;
    std::unique_ptr<PdbSource> source;
};

TEST(RecordReader, LineEndsAcrossBlockBoundariesOnDisk)
{
    // The file is read in blocks; an END whose CR is the last byte of a block
    // and whose LF (or the end of the file) comes only with the next one.
    // Before it, either one short line or a line longer than three blocks.
    const std::size_t block = 1 << 16;
    const std::string longline = "REMARK" + std::string(3 * block, 'Y') + "\n";
    const std::string prefixes[] = {
        std::string(block - 5, 'X') + "\n",
        longline + std::string(4 * block - 5 - longline.size(), 'Z') + "\n",
    };
    const int otherlines[] = {1, 2};
    for (int p = 0; p < 2; ++p)
        for (const char* tail : {"END\r\nATOM\n", "END\r"}) {
            SCOPED_TRACE(testing::Message() << p << testing::PrintToString(std::string(tail)));
            std::string bytes = prefixes[p] + tail;
            ASSERT_EQ(bytes.find('\r') % block, block - 1);
            DiskFile f(bytes);
            ASSERT_TRUE(f.source);
            std::string text;
            Out diagnostics(text);
            AtomRecord rec;
            for (int k = 0; k < otherlines[p]; ++k)
                EXPECT_EQ(read_record(*f.source, std::nullopt, diagnostics, rec), RecordKind::other);
            EXPECT_EQ(read_record(*f.source, std::nullopt, diagnostics, rec), RecordKind::end_of_data);
            diagnostics.flush();
            EXPECT_EQ(text, "");
        }
}

}  // namespace
}  // namespace phipsi
