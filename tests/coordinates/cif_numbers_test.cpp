// The short forms of the atom table's numbers against the C library's
// reading: whatever they accept reads to strtod's double, to the bit, and
// the word-at-a-time reading accepts exactly what the plain one does.
#include "coordinates/cif_numbers.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace phipsi {
namespace {

// strtod's reading of the whole text, or nothing.
bool strtod_whole(const std::string& text, double& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// Both short readings of `text`; the word reading sees it followed by
// bytes that must not matter.
void check_decimal(const std::string& text)
{
    SCOPED_TRACE("'" + text + "'");
    double plain = 0, word = 0, reference = 0;
    const bool plain_reads = short_decimal(text, plain);
    for (const char after : {'\0', '7', '.', ' '}) {
        std::vector<char> bytes(text.size() + 8, after);
        std::memcpy(bytes.data(), text.data(), text.size());
        ASSERT_EQ(short_decimal_word(bytes.data(), text.size(), word), plain_reads);
        if (plain_reads) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(word), std::bit_cast<std::uint64_t>(plain));
        }
    }
    if (plain_reads) {
        ASSERT_TRUE(strtod_whole(text, reference));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(plain), std::bit_cast<std::uint64_t>(reference));
    }
}

TEST(CifNumbers, ShortDecimalsReadAsStrtod)
{
    // Edge cases: the sign of zero, points at either end, the longest forms
    // of each reading, digits that need the division rounded, and what is
    // left to from_chars (a plus sign, exponents, spaces, a lone sign or
    // point, two points, too many digits).
    for (const char* text : {"0",
                             "-0",
                             "-0.000",
                             "0.",
                             ".5",
                             "-.5",
                             "5.",
                             "12.345",
                             "-12.345",
                             "99999999",
                             "-9999999",
                             "9999.999",
                             "0.1",
                             "0.3",
                             "-0.7",
                             "1.0000001",
                             "0.1234567",
                             "123456.789",
                             "2.675",
                             "1.005",
                             "0.000001",
                             "1234567.8",
                             "999999999999999",
                             "99999999999999.9",
                             "0.00000000000001",
                             "9007199254740993",
                             "+1.5",
                             "1e5",
                             "1.5E-3",
                             " 1.5",
                             "1.5 ",
                             "-",
                             ".",
                             "-.",
                             "1.2.3",
                             "--1",
                             "1-",
                             "",
                             "0x10",
                             "inf",
                             "1234567890123456"})
        check_decimal(text);
    // Every form of up to 8 characters the word reading takes, at random:
    // a sign or none, up to 8 digits around a point or none.
    std::mt19937_64 random(20261218);
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        const int before = static_cast<int>(random() % 8), after = static_cast<int>(random() % 8);
        for (int d = 0; d < before; ++d) text += static_cast<char>('0' + random() % 10);
        if (random() % 4 != 0) text += '.';
        for (int d = 0; d < after; ++d) text += static_cast<char>('0' + random() % 10);
        check_decimal(text);
        if (HasFatalFailure()) return;
    }
}

TEST(CifNumbers, ShortIntegersReadAsStrtol)
{
    for (const char* text : {"0", "-0", "7", "-7", "007", "123456789", "-123456789", "1234567890", "+5", "-",
                             "", "1a", "1.0", " 1", "--1", "99999999999999999999"}) {
        SCOPED_TRACE("'" + std::string(text) + "'");
        int value = 0;
        if (!short_integer(text, value)) continue;
        char* end = nullptr;
        const long reference = std::strtol(text, &end, 10);
        ASSERT_NE(std::strlen(text), 0u);
        EXPECT_EQ(*end, '\0');
        EXPECT_EQ(value, reference);
    }
    // The longest it takes, and what it leaves to from_chars.
    int value = 0;
    EXPECT_TRUE(short_integer("-999999999", value));
    EXPECT_EQ(value, -999999999);
    for (const char* text : {"1234567890", "+5", "-", "", "1.0"})
        EXPECT_FALSE(short_integer(text, value)) << text;
}

}  // namespace
}  // namespace phipsi
