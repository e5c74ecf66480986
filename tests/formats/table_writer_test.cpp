// The three table formats, field by field: header, undefined angles, extra
// columns, and text that needs quoting or escaping.
#include "formats/field_text.hpp"
#include "formats/table_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace phipsi {
namespace {

BackboneRow sample()
{
    BackboneRow r;
    r.model = 2;
    r.chain = "AA";
    r.seqnum = -3;
    r.icode = 'B';
    r.altloc = 'A';
    r.resname = "MSE";
    r.phi = -57.8125;  // exactly representable: rounds to even, as printf does
    r.psi = 0.0004;
    return r;
}

std::string header(TableFormat f, std::vector<std::string> extra = {})
{
    std::string out;
    TableWriter(f, std::move(extra)).header(out);
    return out;
}

std::string line(TableFormat f, const BackboneRow& r, std::string_view file = "x.pdb",
                 std::vector<std::string> extra = {}, std::vector<Cell> cells = {})
{
    std::string out;
    TableWriter(f, std::move(extra)).row(out, file, r, cells);
    return out;
}

TEST(TableWriter, HeadersNameTheColumnsInOrder)
{
    EXPECT_EQ(header(TableFormat::tsv),
              "file\tmodel\tchain\tresseq\ticode\taltloc\tresname\tphi\tpsi\tomega\n");
    EXPECT_EQ(header(TableFormat::csv), "file,model,chain,resseq,icode,altloc,resname,phi,psi,omega\n");
    EXPECT_EQ(header(TableFormat::jsonl), "");
    EXPECT_EQ(header(TableFormat::tsv, {"class", "score"}),
              "file\tmodel\tchain\tresseq\ticode\taltloc\tresname\tphi\tpsi\tomega\tclass\tscore\n");
}

TEST(TableWriter, RowsWithUndefinedAngles)
{
    BackboneRow r = sample();
    EXPECT_EQ(line(TableFormat::tsv, r), "x.pdb\t2\tAA\t-3\tB\tA\tMSE\t-57.812\t0.000\t\n");
    EXPECT_EQ(line(TableFormat::csv, r), "x.pdb,2,AA,-3,B,A,MSE,-57.812,0.000,\n");
    EXPECT_EQ(
        line(TableFormat::jsonl, r),
        "{\"file\":\"x.pdb\",\"model\":2,\"chain\":\"AA\",\"resseq\":-3,\"icode\":\"B\",\"altloc\":\"A\","
        "\"resname\":\"MSE\",\"phi\":-57.812,\"psi\":0.000,\"omega\":null}\n");
    r.icode = ' ';
    r.altloc = '\0';
    r.omega = 180.0;
    EXPECT_EQ(line(TableFormat::tsv, r), "x.pdb\t2\tAA\t-3\t\t\tMSE\t-57.812\t0.000\t180.000\n");
}

TEST(TableWriter, ExtraColumnsFollowOmega)
{
    const std::vector<std::string> extra = {"class", "score", "evaluation", "peptide"};
    const std::vector<Cell> cells = {Cell::of("Ile/Val"), Cell::of(12.345678, 2), Cell::of("Favored"),
                                     Cell::none()};
    BackboneRow r = sample();
    EXPECT_EQ(line(TableFormat::tsv, r, "x", extra, cells),
              "x\t2\tAA\t-3\tB\tA\tMSE\t-57.812\t0.000\t\tIle/Val\t12.35\tFavored\t\n");
    EXPECT_EQ(line(TableFormat::jsonl, r, "x", extra, cells),
              "{\"file\":\"x\",\"model\":2,\"chain\":\"AA\",\"resseq\":-3,\"icode\":\"B\",\"altloc\":\"A\","
              "\"resname\":\"MSE\",\"phi\":-57.812,\"psi\":0.000,\"omega\":null,"
              "\"class\":\"Ile/Val\",\"score\":12.35,\"evaluation\":\"Favored\",\"peptide\":null}\n");
}

// A TSV line is written at once in room reserved for its longest spelling:
// escaped text, long names, numbers of any size and undefined values are
// spelled as the rules say, whatever the room.
TEST(TableWriter, TsvLinesOfAnySize)
{
    const std::vector<std::string> extra = {"class", "score"};
    BackboneRow r = sample();
    r.chain = "A\tB";
    r.resname = "X\\Y";
    r.omega = std::nan("");
    EXPECT_EQ(line(TableFormat::tsv, r, "a\nb.pdb", extra, {Cell::of("two\rlines"), Cell::of(-0.125, 2)}),
              "a\\nb.pdb\t2\tA\\tB\t-3\tB\tA\tX\\\\Y\t-57.812\t0.000\t\ttwo\\rlines\t-0.12\n");
    // A number beyond the tables' own short cut, and an infinite one.
    EXPECT_EQ(line(TableFormat::tsv, sample(), "x", extra, {Cell::of(1e12, 2), Cell::of(INFINITY, 2)}),
              "x\t2\tAA\t-3\tB\tA\tMSE\t-57.812\t0.000\t\t1000000000000.00\t\n");
    // A file name longer than the rest of the line many times over.
    const std::string name(5000, 'n');
    EXPECT_EQ(line(TableFormat::tsv, sample(), name), name + "\t2\tAA\t-3\tB\tA\tMSE\t-57.812\t0.000\t\n");
}

TEST(FieldText, NumbersRoundAsPrintfDoes)
{
    for (double v : {0.0005, -0.0005, 179.9995, -179.99949, 1e-9, 123.4565, 2.5e7}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.3f", v);
        std::string got;
        append_fixed(got, v, 3);
        EXPECT_EQ(got, expected) << v;
    }
}

// The tables' numbers take a short cut of their own below 1e9; it must spell
// every value as printf does: exact ties to even, values a bit either side
// of a decimal midpoint, subnormals, negative zero, the edge of the short
// cut, and a spread of magnitudes.
TEST(FieldText, EveryDecimalsRoundAsPrintfDoes)
{
    std::vector<double> values = {0.0,    -0.0,           0.125,  -0.125,   0.0625,      2.5,      0.5,
                                  1.0005, 999999999.9999, 1e9,    -1e9,     999999999.5, 4.9e-324, -2.2e-308,
                                  1e-5,   180.0,          -180.0, 179.9995, 0.015625};
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 5000; ++i) {
        const double scale = std::ldexp(1.0, static_cast<int>(random() % 80) - 50);
        values.push_back(unit(random) * scale);
        // Decimal midpoints and their neighbours: k + 1/2 of a last digit.
        const double midpoint = (static_cast<double>(random() % 2000000) - 1000000 + 0.5) / 1000;
        values.push_back(midpoint);
        values.push_back(std::nextafter(midpoint, 1e300));
        values.push_back(std::nextafter(midpoint, -1e300));
        // Exact binary fractions, where a tie is exactly representable.
        values.push_back(static_cast<double>(random() % 100000) / 1024);
    }
    for (int decimals = 0; decimals <= 10; ++decimals)
        for (const double v : values) {
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
            std::string got;
            append_fixed(got, v, decimals);
            ASSERT_EQ(got, expected) << v << " with " << decimals << " decimals";
        }
}

struct Escape {
    std::string text, tsv, csv, json;
};

TEST(FieldText, TextThatNeedsEscaping)
{
    const std::vector<Escape> cases = {
        {"plain", "plain", "plain", "\"plain\""},
        {"a,b", "a,b", "\"a,b\"", "\"a,b\""},
        {"say \"hi\"", "say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\""},
        {"tab\there", "tab\\there", "tab\there", "\"tab\\there\""},
        {"two\nlines\r", "two\\nlines\\r", "\"two\nlines\r\"", "\"two\\nlines\\r\""},
        {"back\\slash", "back\\\\slash", "back\\slash", "\"back\\\\slash\""},
        {std::string("nul\0bell\x07", 9), std::string("nul\0bell\x07", 9), std::string("nul\0bell\x07", 9),
         "\"nul\\u0000bell\\u0007\""},
        {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9", "\"caf\xc3\xa9\""},  // valid UTF-8 kept
        {"caf\xe9", "caf\xe9", "caf\xe9", "\"caf\xc3\xa9\""},              // Latin-1 byte made UTF-8
        {"\xed\xa0\x80", "\xed\xa0\x80", "\xed\xa0\x80", "\"\xc3\xad\xc2\xa0\xc2\x80\""},  // surrogate
    };
    for (const Escape& c : cases) {
        std::string tsv, csv, json;
        append_tsv_text(tsv, c.text);
        append_csv_text(csv, c.text);
        append_json_string(json, c.text);
        EXPECT_EQ(tsv, c.tsv) << c.text;
        EXPECT_EQ(csv, c.csv) << c.text;
        EXPECT_EQ(json, c.json) << c.text;
    }
}

}  // namespace
}  // namespace phipsi
