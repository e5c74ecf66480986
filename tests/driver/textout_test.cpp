#include "driver/textout.hpp"

#include "driver/numtext.hpp"
#include "support/capture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace phipsi {
namespace {

// A private destination, so that these tests never touch the console.
struct Scratch {
    std::unique_ptr<Out> out = std::make_unique<Out>();
    test::Sink sink{*out};
    const std::string& str() { return sink.str(); }
};

std::string fix(double v, int w, int d)
{
    Scratch s;
    putfix(*s.out, v, w, d);
    return s.str();
}

std::string integer(long long v, int w)
{
    Scratch s;
    putint(*s.out, v, w);
    return s.str();
}

std::string text4(int32_t packed)
{
    Scratch s;
    puttext4(*s.out, packed);
    return s.str();
}

TEST(Textout, FixedPointFields)
{
    const struct {
        double v;
        int w, d;
        const char* want;
    } rows[] = {
        // exact halves go away from zero
        {0.25, 5, 1, "  0.3"},
        {-0.25, 5, 1, " -0.3"},
        {122.75, 7, 1, "  122.8"},
        {-122.75, 7, 1, " -122.8"},
        {0.125, 6, 2, "  0.13"},
        // rounding looks at the exact binary value, not at a short decimal
        {0.35f, 5, 1, "  0.3"},    // 0.3499999940...
        {2.675, 6, 2, "  2.67"},   // 2.6749999999...
        {0.15f, 5, 1, "  0.2"},    // 0.1500000059...
        // a 0 before the point only when there is room for it
        {0.5, 4, 3, ".500"},
        {0.5, 5, 3, "0.500"},
        {-0.5, 5, 3, "-.500"},
        {-0.5, 6, 3, "-0.500"},
        {0.0, 2, 1, ".0"},
        {0.0, 3, 1, "0.0"},
        {0.0, 12, 4, "      0.0000"},
        // a negative value that rounds to zero keeps its minus sign
        {-0.04, 7, 1, "   -0.0"},
        {-0.0, 7, 1, "   -0.0"},
        {0.04, 7, 1, "    0.0"},
        {-0.04, 3, 1, "-.0"},
        {-0.04, 2, 1, "**"},
        // too wide: asterisks, also when only the rounding makes it so
        {9.96, 4, 1, "10.0"},
        {99.96, 4, 1, "****"},
        {12345.6, 7, 1, "12345.6"},
        {-12345.6, 7, 1, "*******"},
        {123456.7, 7, 1, "*******"},
        {1e10, 7, 1, "*******"},
        {-3e38, 7, 1, "*******"},
        // values the reports print
        {2000.0, 7, 1, " 2000.0"},
        {1000.0, 7, 1, " 1000.0"},
        {-180.0, 7, 1, " -180.0"},
        {180.0, 7, 3, "180.000"},
        {360.0f / 124.0f, 7, 3, "  2.903"},
        {6.0, 7, 3, "  6.000"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(fix(r.v, r.w, r.d), r.want) << r.v << " in " << r.w << "." << r.d;
}

TEST(Textout, IntegerFields)
{
    const struct {
        long long v;
        int w;
        const char* want;
    } rows[] = {
        {5, 5, "    5"},        {0, 3, "  0"},           {-1, 3, " -1"},
        {99999, 5, "99999"},    {100000, 5, "*****"},    {-9999, 5, "-9999"},
        {-10000, 5, "*****"},   {250, 4, " 250"},        {10000, 4, "****"},
        {2147483647, 5, "*****"}, {-2147483648LL, 3, "***"},
    };
    for (const auto& r : rows) EXPECT_EQ(integer(r.v, r.w), r.want) << r.v << " in " << r.w;
}

TEST(Textout, FormattersFillTheCallersBuffer)
{
    char buf[8] = "xxxxxxx";
    EXPECT_EQ(fmtfix(buf, -0.04, 5, 1), 5);
    EXPECT_EQ(std::string(buf, 7), " -0.0xx");
    EXPECT_EQ(fmtint(buf, 42, 3), 3);
    EXPECT_EQ(std::string(buf, 7), " 42.0xx");
}

TEST(Textout, LinesEndWithCrLf)
{
    Scratch s;
    put(*s.out, " > prompt: ");
    line(*s.out, "text");
    eol(*s.out);
    putn(*s.out, '+', 3);
    putn(*s.out, '-', 0);
    putn(*s.out, '-', -2);
    put(*s.out, '!');
    eol(*s.out);
    EXPECT_EQ(s.str(), " > prompt: text\r\n\r\n+++!\r\n");
}

TEST(Textout, LongOutputKeepsEveryByteInOrder)
{
    // Several times the size of the buffer, written in uneven pieces.
    std::string want;
    Scratch s;
    for (int i = 0; i < 30000; ++i) {
        std::string piece = std::to_string(i) + (i % 7 == 0 ? "\r\n" : " ");
        put(*s.out, piece);
        want += piece;
    }
    putn(*s.out, '=', 100000);
    want.append(100000, '=');
    EXPECT_EQ(s.str(), want);
}

TEST(Textout, FourCharacterTextLowestByteFirst)
{
    EXPECT_EQ(text4(0x64636261), "abcd");
    EXPECT_EQ(text4(-0x44434241), "ABCD");  // the sign is not part of the text
}

TEST(Textout, ResidueNumberTexts)
{
    const struct {
        int32_t n;
        const char* text;
    } rows[] = {
        {7, "7   "},    {42, "42  "},     {123, "123 "},     {1234, "1234"},
        {9999, "9999"}, {10000, "****"},  {12345, "****"},   {0, "0   "},
        {-7, "7   "},   {-42, "42  "},    {-1234, "1234"},   {-12345, "****"},
    };
    for (const auto& r : rows) {
        int32_t packed = numtext(r.n);
        EXPECT_EQ(text4(packed), r.text) << r.n;
        // The sign survives as the glycine mark; 0 has none.
        EXPECT_EQ(packed < 0, r.n < 0) << r.n;
        EXPECT_NE(packed, 0) << r.n;
    }
    // The packing itself: c1 + 256 c2 + 65536 c3 + 16777216 c4.
    EXPECT_EQ(numtext(7), 55 + 32 * 256 + 32 * 65536 + 32 * 16777216);
    EXPECT_EQ(numtext(1234), 875770417);
    EXPECT_EQ(numtext(-42), -538980916);
    EXPECT_EQ(numtext(12345), 707406378);
}

}  // namespace
}  // namespace phipsi
