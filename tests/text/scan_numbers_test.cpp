#include "text/scan_numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace phipsi {
namespace {

// Scans the text blank-padded to 80 columns.
ScannedNumbers scan(const std::string& text, int32_t first = 1, int32_t last = 80)
{
    std::string line = text;
    line.resize(80, ' ');
    return scan_numbers(line.c_str(), first, last);
}

// Checks nval and all ten values, the sign of a zero included.
void expect_scan(const ScannedNumbers& s, int32_t count, const std::vector<float>& values,
                 const std::string& what)
{
    EXPECT_EQ(s.count, count) << what;
    for (std::size_t i = 0; i < 10; ++i) {
        float want = i < values.size() ? values[i] : 0.0f;
        EXPECT_EQ(s.values[i], want) << what << " value " << i + 1;
        EXPECT_EQ(std::signbit(s.values[i]), std::signbit(want)) << what << " sign of value " << i + 1;
    }
}

struct Row {
    std::string text;
    int32_t count;
    std::vector<float> values;
};

TEST(ScanNumbers, FreeFormNumbers)
{
    const std::vector<Row> rows = {
        {"", 0, {}},
        {"12", 1, {12}},
        {"-3.5", 1, {-3.5f}},
        {".5", 1, {0.5f}},
        {"5.", 1, {5}},
        {"10 50", 2, {10, 50}},
        {"10,50", 2, {10, 50}},
        {"10,,50", 3, {10, 0, 50}},
        {"10 ,50", 3, {10, 0, 50}},
        {",5", 2, {0, 5}},
        {"5,", 1, {5}},
        {"B2", 1, {2}},
        {"12A3", 2, {12, 3}},
        {"1e5", 2, {1, 5}},
        {"1-2", 2, {1, 2}},
        {"1--2", 2, {1, -2}},
        {"-", 1, {-0.0f}},
        {"- 5", 2, {-0.0f, 5}},
        {".", 1, {0}},
        {"+5", 1, {5}},
        {"\t5\t6", 2, {5, 6}},
        {"1.2.3", 0, {}},
        {"7 1.2.3 9", 1, {7}},
        {"   0.1  ", 1, {0.1f}},
        {"1 2 3 4 5 6 7 8 9 10", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"1 2 3 4 5 6 7 8 9 10 11", 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"1 2 3 4 5 6 7 8 9 10 11 12", 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Row& r : rows) expect_scan(scan(r.text), r.count, r.values, "\"" + r.text + "\"");
}

TEST(ScanNumbers, ReadsOnlyTheGivenColumns)
{
    expect_scan(scan("99 12", 4, 80), 1, {12}, "from column 4");
    expect_scan(scan("12345", 1, 3), 1, {123}, "up to column 3");
    expect_scan(scan("-7", 2, 2), 1, {7}, "the minus sign lies before the range");
    expect_scan(scan("12 34", 5, 4), 0, {}, "first > last");

    // A number that runs up to ic2 is completed there. The column after it
    // holds a second decimal point, which would drop the number if it were
    // read; the buffer also ends at ic2, so a sanitizer build sees any
    // read past it.
    const char text[] = "1.2.";
    auto exact = std::make_unique<char[]>(3);
    std::copy(text, text + 3, exact.get());
    ScannedNumbers s = scan_numbers(exact.get(), 1, 3);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.values[0], 1.2f);
}

TEST(ScanNumbers, SinglePrecisionOneRoundingPerStep)
{
    // 12345678 * 10 = 123456780 lies halfway between the floats 123456776 and
    // 123456784 and goes to the even one, 123456784; adding 5 gives 123456789,
    // which rounds up to 123456792. The decimal text itself would round to
    // 123456784, so this tells the step-wise arithmetic from a plain
    // conversion.
    expect_scan(scan("123456785"), 1, {123456792.0f}, "123456785");
    // The same digits with one decimal: 123456792 / 10 = 12345679.2, which
    // rounds to 12345679 (a plain conversion of 12345678.5 gives 12345678).
    expect_scan(scan("12345678.5"), 1, {12345679.0f}, "12345678.5");
    // Eight significant digits below 2^24 are still exact.
    expect_scan(scan("-16777215"), 1, {-16777215.0f}, "-16777215");
}

TEST(ScanNumbers, RoundedHalvesGoUp)
{
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    const struct {
        float v;
        int32_t want;
    } rows[] = {
        {2.4f, 2},
        {2.5f, 3},
        {-5.0f, -5},
        {-1.5f, -1},
        {-2.5f, -2},
        {-0.7f, -1},
        {-0.0f, 0},
        // Just below one half: adding 0.5 in single precision would give 1.
        {0.49999997f, 0},
        // Above 2^23 a float has no halves; 8388609 + 0.5 in single precision
        // would round to 8388610.
        {8388609.0f, 8388609},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
        {-2147483648.0f, lowest},     // fits exactly
        {2147483648.0f, lowest},      // one past the top
        {3e9f, lowest},
        {-3e9f, lowest},
        {std::numeric_limits<float>::infinity(), lowest},
        {std::numeric_limits<float>::quiet_NaN(), lowest},
    };
    for (const auto& r : rows) EXPECT_EQ(rounded(r.v), r.want) << "value " << r.v;
}

}  // namespace
}  // namespace phipsi
