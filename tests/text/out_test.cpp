/*
 * Tests how Out lays out numbers, lines and repeated characters, keeps long output in order and
 * reports a failed write, and how number_text fills its four characters. Most cases go through
 * written(), which gives a callable an Out over a string and returns what arrived there; the
 * failure test opens a descriptor instead. Expected texts include the padding, so they check the
 * width as well as the digits.
 */
#include "text/out.hpp"

#include "text/fixed_fields.hpp"
#include "text/number_text.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>

namespace phipsi {
namespace {

template <typename Write>
std::string written(Write write)
{
    std::string text;
    {
        // The inner block destroys the Out before text is returned. No case calls flush() here, so
        // they rely on the destructor to hand over what is still buffered.
        Out out(text);
        write(out);
    }
    return text;
}

std::string fix(double v, int w, int d)
{
    return written([&](Out& o) { put_fixed(o, v, w, d); });
}

std::string integer(long long v, int w)
{
    return written([&](Out& o) { put_int(o, v, w); });
}

TEST(Out, FixedPointFields)
{
    // The width w covers sign, digits and point, and d counts the digits after the point. Whether
    // a value fits is settled after rounding: 9.96 becomes 10.0 and just fills 4 places, while
    // 99.96 becomes 100.0, needs 5 and turns into asterisks. The values with an f suffix are
    // floats widened to double, which keeps the float's own error.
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
        {0.35f, 5, 1, "  0.3"},   // 0.3499999940...
        {2.675, 6, 2, "  2.67"},  // 2.6749999999...
        {0.15f, 5, 1, "  0.2"},   // 0.1500000059...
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
    for (const auto& r : rows) EXPECT_EQ(fix(r.v, r.w, r.d), r.want) << r.v << " in " << r.w << "." << r.d;
}

TEST(Out, IntegerFields)
{
    // The minus sign takes a place of its own: -9999 fills 5, while -10000 would need 6 and gives
    // asterisks. The last two rows are the ends of the 32-bit range, where negating the lowest
    // value would overflow an int.
    const struct {
        long long v;
        int w;
        const char* want;
    } rows[] = {
        {5, 5, "    5"},
        {0, 3, "  0"},
        {-1, 3, " -1"},
        {99999, 5, "99999"},
        {100000, 5, "*****"},
        {-9999, 5, "-9999"},
        {-10000, 5, "*****"},
        {250, 4, " 250"},
        {10000, 4, "****"},
        {2147483647, 5, "*****"},
        {-2147483648LL, 3, "***"},
    };
    for (const auto& r : rows) EXPECT_EQ(integer(r.v, r.w), r.want) << r.v << " in " << r.w;
}

TEST(Out, FormattersFillTheCallersBuffer)
{
    // The x's show how far each call writes. The formatters return the count of characters and add
    // no NUL: five are written first and the x's after them stay, then "42" in 3 places leaves the
    // ".0" of the earlier field standing.
    char buf[8] = "xxxxxxx";
    EXPECT_EQ(format_fixed(buf, -0.04, 5, 1), 5);
    EXPECT_EQ(std::string(buf, 7), " -0.0xx");
    EXPECT_EQ(format_int(buf, 42, 3), 3);
    EXPECT_EQ(std::string(buf, 7), " 42.0xx");
}

TEST(Out, LinesEndWithCrLf)
{
    std::string text = written([](Out& o) {
        o.put(" > prompt: ");
        o.put_line("text");
        o.end_line();
        o.put_repeated('+', 3);
        // Counts of zero and below must write nothing.
        o.put_repeated('-', 0);
        o.put_repeated('-', -2);
        o.put('!');
        o.end_line();
    });
    EXPECT_EQ(text, " > prompt: text\r\n\r\n+++!\r\n");
}

TEST(Out, LongOutputKeepsEveryByteInOrder)
{
    // Several times the size of the buffer, written in uneven pieces.
    std::string want;
    std::string text = written([&want](Out& o) {
        // The pieces are two to seven characters long, so the places where the buffer fills up do
        // not keep falling between pieces.
        for (int i = 0; i < 30000; ++i) {
            std::string piece = std::to_string(i) + (i % 7 == 0 ? "\r\n" : " ");
            o.put(piece);
            want += piece;
        }
        // A single call with a long run must also come through whole.
        o.put_repeated('=', 100000);
        want.append(100000, '=');
    });
    EXPECT_EQ(text, want);
}

TEST(Out, ResidueNumberTexts)
{
    // Texts are left-aligned in four characters, and numbers of five digits become asterisks. The
    // sign is dropped: residue() in the test support marks a glycine by a negative number and
    // passes it on to number_text as it is.
    const struct {
        int32_t n;
        const char* text;
    } rows[] = {
        {7, "7   "},     {42, "42  "}, {123, "123 "}, {1234, "1234"}, {9999, "9999"},  {10000, "****"},
        {12345, "****"}, {0, "0   "},  {-7, "7   "},  {-42, "42  "},  {-1234, "1234"}, {-12345, "****"},
    };
    for (const auto& r : rows) {
        std::array<char, 4> t = number_text(r.n);
        // The array has no terminating NUL, hence the explicit length.
        EXPECT_EQ(std::string(t.data(), 4), r.text) << r.n;
    }
}

// A failed write to a descriptor made fatal throws once, naming what and
// why; close() still tells the failure without throwing.
TEST(Out, FailedWriteIsReportedOnce)
{
    // On Linux this device opens normally and then fails each write with "No space left on
    // device", which gives a write error without filling a disk.
    int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    Out o(fd, "the output file", "x.txt", true);
    // This put is outside the try block: the short text is only buffered, and the error is
    // expected from flush().
    o.put("text");
    try {
        o.flush();
        ADD_FAILURE() << "no exception";
    } catch (const FatalError& e) {
        EXPECT_EQ(report_line(e),
                  "phipsiplot: cannot write the output file (No space left on device): \"x.txt\"\n");
    }
    // The Out still takes text after the failure. An exception from any of the calls below would
    // fail the test, as nothing here catches it.
    o.put("more");
    EXPECT_FALSE(o.flush());
    EXPECT_FALSE(o.close());
    EXPECT_TRUE(o.failed());
}

}  // namespace
}  // namespace phipsi
