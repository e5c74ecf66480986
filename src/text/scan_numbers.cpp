#include "text/scan_numbers.hpp"

#include <cstdint>
#include <limits>

namespace phipsi {

namespace {

// 10^u by repeated squaring, each product rounded to single precision.
float power10(int32_t u)
{
    float p = 1.0f, b = 10.0f;
    for (;;) {
        if (u % 2 == 1) p = p * b;
        u = u / 2;
        if (u == 0) return p;
        b = b * b;
    }
}
}  // namespace

ScannedNumbers scan_numbers(const char* line, int32_t first, int32_t last)
{
    ScannedNumbers r{};
    float* val = r.values;
    int32_t& nval = r.count;

    float acc = 0.0f;
    float sign = 1.0f;
    int32_t points = 0, decimals = 0, taken = 0;

    // Returns false when the scan is over (an eleventh number).
    auto finish = [&]() {
        ++nval;
        if (nval == 11) return false;
        val[nval - 1] = (sign * acc) / power10(decimals);
        acc = 0.0f;
        sign = 1.0f;
        points = decimals = taken = 0;
        return true;
    };

    for (int32_t col = first; col <= last; ++col) {
        char ch = line[col - 1];
        if (ch == ',') {
            if (!finish()) return r;
            continue;
        }
        if (ch == ' ') {
            if (taken > 0 && !finish()) return r;
            continue;
        }
        if (ch >= '0' && ch <= '9') {
            if (points > 0) ++decimals;
            acc = acc * 10.0f;
            acc = acc + static_cast<float>(ch - '0');
            ++taken;
            continue;
        }
        if (ch == '.') {
            ++points;
            if (points == 2) return r;  // drop the number under way and stop
            ++taken;
            continue;
        }
        if (taken > 0) {
            if (!finish()) return r;
        } else if (ch == '-') {
            sign = -1.0f;
            ++taken;
        }
    }
    if (taken > 0) finish();
    return r;
}

int32_t rounded(float v)
{
    // The floor is taken by hand: a library call here shows in the profile
    // of a large file, where every record passes through.
    double r = static_cast<double>(v) + 0.5;
    // floor(r) fits the 32-bit range exactly when -2^31 <= r < 2^31; NaN fails both.
    if (!(r >= -2147483648.0 && r < 2147483648.0)) return std::numeric_limits<int32_t>::min();
    auto t = static_cast<int64_t>(r);  // toward zero
    if (static_cast<double>(t) > r) --t;
    return static_cast<int32_t>(t);
}

int32_t first_number(const char* answer) { return rounded(scan_numbers(answer, 1, 80).values[0]); }

}  // namespace phipsi
