#include "geometry/readpdb.hpp"

#include "driver/blocks.hpp"
#include "driver/textout.hpp"
#include "geometry/pdbsource.hpp"
#include "support/capture.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace phipsi {
namespace {

// Reads records one by one from bytes in memory, keeping the items between
// calls as a caller does, and capturing the console.
struct Reader {
    explicit Reader(std::string b) : bytes(std::move(b)), sink(con)
    {
        resetblocks();  // no residue range
        openpdb(bytes);
    }
    ~Reader() { closepdb(); }
    int32_t next()
    {
        readpdb(x, y, z, resno, name, text, status);
        return status;
    }
    std::string atname() const { return std::string(name, 4); }
    std::string restext() const { return std::string(text, 4); }
    std::string bytes;
    test::Sink sink;
    float x = -7, y = -7, z = -7;
    int32_t resno = -7, status = -7;
    char name[4] = {'?', '?', '?', '?'}, text[4] = {'?', '?', '?', '?'};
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

TEST(Readpdb, RecordStatus)
{
    struct Case {
        const char* bytes;
        int32_t status;
    };
    const Case cases[] = {
        {"END\n", endofdata},  // the blank fill makes column 4 a blank
        {"END", endofdata},    // ... also with no line end at all
        {"END   MORE\n", endofdata},
        {"ENDMDL\n", otherline},
        {"ENDROOT\n", otherline},
        {"END.\n", otherline},
        {"end\n", otherline},
        {" END\n", otherline},
        {"TER\n", otherline},
        {"MODEL        1\n", otherline},
        {"\n", otherline},
        {"HETATM    1  O   HOH A 301      1.000   2.000   3.000\n", atomrecord},
        {"HETA\n", atomrecord},
        {"atom      1  CA  ALA A   1      1.000   2.000   3.000\n", otherline},
        {"Atom      1  CA  ALA A   1      1.000   2.000   3.000\n", otherline},
        {"", endofdata},  // an empty file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.bytes << '"');
        Reader r(c.bytes);
        EXPECT_EQ(r.next(), c.status);
    }
}

TEST(Readpdb, LineEnds)
{
    // A CR directly before the LF, or as the very last byte, belongs to the
    // line end; any other CR is an ordinary character of the line.
    struct Case {
        const char* bytes;
        int32_t status;
    };
    const Case cases[] = {
        {"END\r\n", endofdata},
        {"END\r", endofdata},
        {"END\r\r\n", otherline},   // the first CR stays in column 4
        {"END\rX\n", otherline},
        {"END\rATOM\n", otherline},  // one line, not two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(c.bytes)));
        Reader r(c.bytes);
        EXPECT_EQ(r.next(), c.status);
    }
    Reader r("TER\r\nEND\r\n");
    EXPECT_EQ(r.next(), otherline);
    EXPECT_EQ(r.next(), endofdata);
}

TEST(Readpdb, AtomRecordItems)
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
        {"OXT ", " GLY B", "       ", "OXT ", "GLYB", 0},    // no number: 0, silently
        {" C A", "A L A ", "   12.5", "CA  ", "ALA ", 13},   // halves go up
        {"    ", "      ", "  -12.5", "    ", "    ", -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "|" + c.text + "|" + c.num);
        Reader r(record(c.name, c.text, c.num) + "\n");
        ASSERT_EQ(r.next(), atomrecord);
        EXPECT_EQ(r.atname(), c.atname);
        EXPECT_EQ(r.restext(), c.restext);
        EXPECT_EQ(r.resno, c.resno);
        EXPECT_EQ(r.x, 1.5f);
        EXPECT_EQ(r.y, -2.25f);
        EXPECT_EQ(r.z, 0.125f);
        EXPECT_EQ(r.sink.str(), "");
    }
}

TEST(Readpdb, CoordinatesComeFromTheirOwnColumns)
{
    // Adjacent fields with no blank between them, as in large structures.
    Reader r(record(" CA ", " ALA A", "  101  ", "-123.125", "4567.500", "-999.750") + "\n");
    ASSERT_EQ(r.next(), atomrecord);
    EXPECT_EQ(r.x, -123.125f);
    EXPECT_EQ(r.y, 4567.5f);
    EXPECT_EQ(r.z, -999.75f);
}

TEST(Readpdb, CoordinateWithoutANumber)
{
    // 12.3.4: the scanner stops at the second decimal point with no number.
    // Columns 71 to 80 are not part of the echoed line.
    std::string line =
        record(" CA ", " ALA A", "   7   ", "  12.3.4", "   2.500", "  -3.750", "  1.00 20.00    ##########");
    Reader r(line + "\n");
    ASSERT_EQ(r.next(), atomrecord);
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 2.5f);
    EXPECT_EQ(r.z, -3.75f);
    EXPECT_EQ(r.resno, 7);
    EXPECT_EQ(r.sink.str(), diagnostics(line.substr(0, 70)));
    EXPECT_EQ(r.sink.str().find('#'), std::string::npos);
}

TEST(Readpdb, LineOfOnlyATOM)
{
    // Three pairs of diagnostic lines (x, y, z), each echoing the line as
    // it stands between the line ends.
    struct Case {
        const char* bytes;
        std::string cols;
    };
    const Case cases[] = {
        {"ATOM\n", "ATOM"},
        {"ATOM", "ATOM"},
        {"ATOM\r\n", "ATOM"},
        {"ATOM\r", "ATOM"},
        {"ATOM\r\r\n", "ATOM\r"},
        {"ATOM\rZ\n", "ATOM\rZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        Reader r(c.bytes);
        ASSERT_EQ(r.next(), atomrecord);
        EXPECT_EQ(r.x, 0.0f);
        EXPECT_EQ(r.y, 0.0f);
        EXPECT_EQ(r.z, 0.0f);
        EXPECT_EQ(r.resno, 0);
        EXPECT_EQ(r.atname(), "    ");
        EXPECT_EQ(r.restext(), "    ");
        std::string pair = diagnostics(c.cols);
        EXPECT_EQ(r.sink.str(), pair + pair + pair);
        EXPECT_EQ(pair.size(), 82u + 2u + 46u + 2u);
    }
}

TEST(Readpdb, LongLineIsCutAtColumn80)
{
    // Columns 81 to 100 hold what would be a record of its own.
    std::string first = record(" N  ", " SER A", "   3   ") + "END                 ";
    ASSERT_EQ(first.size(), 100u);
    std::string second = record(" CA ", " SER A", "   3   ", "  -1.000", "  -2.000", "  -3.000");
    Reader r(first + "\n" + second + "\nEND\n");
    ASSERT_EQ(r.next(), atomrecord);
    EXPECT_EQ(r.atname(), "N   ");
    ASSERT_EQ(r.next(), atomrecord);
    EXPECT_EQ(r.atname(), "CA  ");
    EXPECT_EQ(r.x, -1.0f);
    EXPECT_EQ(r.next(), endofdata);
    EXPECT_EQ(r.sink.str(), "");
}

TEST(Readpdb, ItemsKeptAndEndOfDataRepeats)
{
    Reader r(record(" CA ", " ALA A", "   9   ") + "\nTER\n");
    ASSERT_EQ(r.next(), atomrecord);
    for (int32_t expected : {otherline, endofdata, endofdata, endofdata}) {
        EXPECT_EQ(r.next(), expected);
        EXPECT_EQ(r.resno, 9);
        EXPECT_EQ(r.x, 1.5f);
        EXPECT_EQ(r.y, -2.25f);
        EXPECT_EQ(r.z, 0.125f);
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
        EXPECT_EQ(openpdb(path.c_str()), 0);
    }
    ~DiskFile()
    {
        closepdb();
        std::remove(path.c_str());
    }
    std::string path;
};

TEST(Readpdb, LineEndsAcrossBlockBoundariesOnDisk)
{
    // The file is read in blocks; an END whose CR is the last byte of a block
    // and whose LF (or the end of the file) comes only with the next one.
    // Before it, either one short line or a line longer than three blocks.
    const std::size_t block = sizeof pdbin.buf;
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
            test::Sink sink(con);
            DiskFile f(bytes);
            float x = 0, y = 0, z = 0;
            int32_t resno = 0, status = -1;
            char name[4], text[4];
            for (int k = 0; k < otherlines[p]; ++k) {
                readpdb(x, y, z, resno, name, text, status);
                EXPECT_EQ(status, otherline);
            }
            readpdb(x, y, z, resno, name, text, status);
            EXPECT_EQ(status, endofdata);
            EXPECT_EQ(sink.str(), "");
        }
}

}  // namespace
}  // namespace phipsi
