// Fuzz target: the free-format number scanner over any column range of any
// 80 characters. Input: byte 0 gives the first column (1..81), byte 1 the
// last column (0..80), the rest is the text, blank-filled to 80 columns.
#include "text/scan_numbers.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool same(const phipsi::ScannedNumbers& a, const phipsi::ScannedNumbers& b)
{
    // Bitwise, so that -0 and NaN results compare as what they are.
    return a.count == b.count && std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using phipsi::scan_numbers;
    if (size < 2) return -1;
    const int32_t ic1 = 1 + data[0] % 81;
    const int32_t ic2 = data[1] % 81;
    char text[80];
    std::memset(text, ' ', sizeof text);
    std::memcpy(text, data + 2, size - 2 < 80 ? size - 2 : 80);

    // The scanner gets exactly ic2 characters on the heap, so a read past
    // the last column is an overflow the address sanitizer reports.
    const std::size_t len = ic2 > 0 ? static_cast<std::size_t>(ic2) : 1;
    std::unique_ptr<char[]> line(new char[len]);
    std::memcpy(line.get(), text, len);
    const phipsi::ScannedNumbers found = scan_numbers(line.get(), ic1, ic2);
    const int32_t nval = found.count;
    const float* val = found.values;

    if (nval < 0 || nval > 11) std::abort();
    for (int i = nval < 10 ? nval : 10; i < 10; ++i)
        if (val[i] != 0.0f) std::abort();  // past the numbers found: all zero
    if (ic1 > ic2 && nval != 0) std::abort();

    // Without a digit, point, minus sign or comma in the range there is no number.
    bool numeric = false;
    for (int32_t c = ic1; c <= ic2; ++c)
        numeric = numeric || std::memchr("0123456789.-,", text[c - 1], 13) != nullptr;
    if (!numeric && nval != 0) std::abort();

    // Columns outside the range are never read: other characters there
    // change nothing.
    std::unique_ptr<char[]> other(new char[len]);
    for (std::size_t c = 0; c < len; ++c)
        other[c] = static_cast<int32_t>(c) + 1 < ic1 ? static_cast<char>(~text[c]) : text[c];
    if (!same(found, scan_numbers(other.get(), ic1, ic2))) std::abort();

    // Every caller's rounding of every value is defined.
    for (float v : found.values) (void)phipsi::rounded(v);
    return 0;
}
