// The short cuts of the record reader against plain definitions: lines read
// in place against a line splitter written from the rules, the residue number
// against the scanner and rounded, and records dropped by the residue range against
// the same records read in full.
#include "pdbtext/record_reader.hpp"

#include "support/lines.hpp"
#include "text/scan_numbers.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace phipsi {
namespace {

// The lines of bytes by the rules: split at LF; one CR ending a line (or the
// data) is part of the line end; each line cut or blank-filled to 80.
std::vector<std::string> split(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t lf = bytes.find('\n', at);
        std::size_t end = lf == std::string::npos ? bytes.size() : lf;
        std::string l = bytes.substr(at, end - at);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        l.resize(80, ' ');
        lines.push_back(l);
        at = lf == std::string::npos ? bytes.size() : lf + 1;
    }
    return lines;
}

// Random lines around 80 columns, where reading in place starts and stops.
std::string randomlines(std::mt19937_64& rnd, std::size_t size)
{
    std::string s;
    const int lengths[] = {0, 1, 54, 78, 79, 80, 81, 82, 83, 160, 700};
    while (s.size() < size) {
        int n = lengths[rnd() % 11];
        for (int i = 0; i < n; ++i) s += static_cast<char>(" AT0.\r\t-xyz9"[rnd() % 12]);
        if (rnd() % 3 == 0) s += '\r';
        s += '\n';
    }
    if (rnd() % 2) s.pop_back();  // a last line without its line end
    return s;
}

struct TempFile {
    explicit TempFile(const std::string& bytes)
    {
        char name[] = "/tmp/fastread-XXXXXX";
        int fd = ::mkstemp(name);
        path = name;
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
};

// The read block of a file on disk.
constexpr std::size_t block = 1 << 16;

TEST(FastRead, LinesMatchTheSplittingRules)
{
    std::mt19937_64 rnd(11);
    for (int round = 0; round < 40; ++round) {
        // Small sets from memory, and sets over several read blocks from disk.
        bool disk = round % 2 == 1;
        std::string bytes = randomlines(rnd, disk ? 3 * block + 1000 : 3000);
        std::vector<std::string> want = split(bytes);
        SCOPED_TRACE(testing::Message() << "round " << round);
        TempFile f(disk ? bytes : "");
        std::vector<std::string> got;
        if (disk) {
            int error = 0;
            auto source = PdbSource::open(f.path.c_str(), error);
            ASSERT_TRUE(source) << error;
            got = test::all_lines(*source);
        } else {
            PdbSource source(bytes);
            got = test::all_lines(source);
        }
        for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
            ASSERT_EQ(got[i], want[i]) << "line " << i;
        ASSERT_EQ(got.size(), want.size());
    }
}

// An atom record of 80 columns with these texts in columns 23-29 and 31-54.
std::string record(const std::string& number, const std::string& xyz)
{
    std::string s = "ATOM      1  CA  ALA A" + number + " " + xyz + "  1.00 20.00           C  ";
    s.resize(80, ' ');
    return s + "\n";
}

std::string randomfield(std::mt19937_64& rnd, int width, const char* alphabet)
{
    std::string f;
    int n = std::char_traits<char>::length(alphabet);
    for (int i = 0; i < width; ++i) f += alphabet[rnd() % n];
    return f;
}

TEST(FastRead, ResidueNumberIsWhatTheScannerReads)
{
    std::mt19937_64 rnd(5);
    std::vector<std::string> fields = {"      1", "   9999", "9999999", "       ", "  -12  ",
                                       "12A    ", "  1.5  ", " 12 34 ", "1,2    ", "   0   ",
                                       "0000012", "  -    ", " 2.5e1 ", "   .   "};
    for (int i = 0; i < 3000; ++i) {
        // Right-aligned digits, as files have them, and anything at all.
        std::string digits = std::to_string(rnd() % 10000000);
        fields.push_back(i % 2 ? std::string(7 - digits.size(), ' ') + digits
                               : randomfield(rnd, 7, "  0123456789-.,A"));
    }
    for (const std::string& field : fields) {
        std::string bytes = record(field, "   1.000   2.000   3.000");
        int32_t want = rounded(scan_numbers(bytes.c_str(), 23, 29).values[0]);
        PdbSource source(bytes);
        Out diagnostics;
        AtomRecord rec;
        ASSERT_EQ(read_record(source, std::nullopt, diagnostics, rec), RecordKind::atom);
        ASSERT_EQ(rec.residue_number, want) << "[" << field << "]";
    }
}

TEST(FastRead, RecordsOutsideTheRangeReportAsWhenRead)
{
    // Coordinate fields of every kind, with and without a number as the
    // scanner sees one; records outside the range must give the same diagnostics.
    std::mt19937_64 rnd(8);
    const std::vector<std::string> odd = {"        ", "  12.3.4", "   -    ", "   ,    ", "  ..    ",
                                          "   abc  ", " 1,2    ", "12345678", "  .     ", "-.      ",
                                          " 1.2 3.4", "   1.500", "  -2.250", "1.1.1.1."};
    std::string bytes;
    for (int i = 0; i < 600; ++i) {
        std::string xyz;
        for (int c = 0; c < 3; ++c)
            xyz += rnd() % 3 ? odd[rnd() % odd.size()] : randomfield(rnd, 8, " 0123456789.-,x");
        std::string number = std::to_string(100 + i % 900);
        bytes += record(std::string(7 - number.size(), ' ') + number, xyz);
    }
    struct Read {
        int taken;            // records inside the range
        std::string console;  // the diagnostics
    };
    auto readall = [&bytes](int32_t first, int32_t last) {
        Read r{0, ""};
        const std::optional<ResidueRange> range = residue_range(first, last);
        PdbSource source(bytes);
        {
            Out diagnostics(r.console);
            AtomRecord rec;
            for (RecordKind k; (k = read_record(source, range, diagnostics, rec)) != RecordKind::end_of_data;)
                r.taken += k == RecordKind::atom && in_range(range, rec.residue_number);
        }
        return r;
    };
    Read all = readall(0, 0);
    EXPECT_EQ(all.taken, 600);
    EXPECT_NE(all.console.find("PDB_CHECK"), std::string::npos);
    const struct {
        int32_t first, last;
        int taken;
    } ranges[] = {{5000, 6000, 0}, {-9, -1, 0}, {300, 400, 101}, {100, 100, 1}};
    for (const auto& range : ranges) {
        Read r = readall(range.first, range.last);
        EXPECT_EQ(r.taken, range.taken) << range.first;
        EXPECT_EQ(r.console, all.console) << range.first;
    }
}

}  // namespace
}  // namespace phipsi
