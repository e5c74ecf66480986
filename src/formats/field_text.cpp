#include "formats/field_text.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace phipsi {

namespace {

// Wide enough for a 53-bit mantissa times 10^9.
__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t powers_of_ten[] = {1,      10,      100,      1000,      10000,
                                           100000, 1000000, 10000000, 100000000, 1000000000};

// Fixed notation of a finite value below 1e9 with 1 to 9 decimals, the case
// of every number in the tables. The value is m * 2^e exactly, so m * 10^d
// shifted right by -e is the digits, and the bits shifted out say how to
// round: up past the half, to even on it, as printf rounds. Exact integer
// arithmetic throughout. Written at `at`; the end is returned.
char* write_small_fixed(char* at, double value, int decimals)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    // Below 1e9 the exponent is negative: the shift is at least 23.
    const int shift = 1075 - (biased == 0 ? 1 : biased);
    const Wide scaled = static_cast<Wide>(mantissa) * powers_of_ten[static_cast<std::size_t>(decimals)];
    std::uint64_t digits = 0;
    if (shift < 128) {
        const Wide rest = scaled & ((static_cast<Wide>(1) << shift) - 1);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        digits = static_cast<std::uint64_t>(scaled >> shift);
        if (rest > half || (rest == half && (digits & 1) != 0)) ++digits;
    }
    // Beyond 127 places the value is far below half a unit of the last digit.
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = end;
    for (int i = 0; i < decimals; ++i, digits /= 10) *--p = static_cast<char>('0' + digits % 10);
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + digits % 10);
        digits /= 10;
    } while (digits != 0);
    if (std::signbit(value)) *--p = '-';
    const auto n = static_cast<std::size_t>(end - p);
    std::memcpy(at, p, n);
    return at + n;
}

bool small_fixed(double value, int decimals)
{
    return decimals >= 1 && decimals <= 9 && std::abs(value) < 1e9;
}

}  // namespace

std::size_t fixed_room(double value, int decimals) { return small_fixed(value, decimals) ? 32 : 400; }

char* write_fixed(char* at, double value, int decimals)
{
    if (small_fixed(value, decimals)) return write_small_fixed(at, value, decimals);
    // Room for the largest double written out in full.
    auto [end, ec] = std::to_chars(at, at + 400, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? end : at;
}

char* write_int(char* at, long long value) { return std::to_chars(at, at + 20, value).ptr; }

void append_fixed(std::string& out, double value, int decimals)
{
    char buf[400];
    out.append(buf, write_fixed(buf, value, decimals));
}

void append_int(std::string& out, long long value)
{
    char buf[20];
    out.append(buf, write_int(buf, value));
}

char* write_tsv_text(char* at, std::string_view text)
{
    // Eight bytes at a time while none needs an escape: the file's name is
    // on every line. A zero byte in w ^ (c * ones) is a byte equal to c.
    constexpr std::uint64_t ones = 0x0101010101010101;
    const auto has_zero = [](std::uint64_t x) { return ((x - ones) & ~x & ones * 0x80) != 0; };
    while (text.size() >= 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data(), 8);
        if (has_zero(w ^ (ones * '\t')) || has_zero(w ^ (ones * '\n')) || has_zero(w ^ (ones * '\r')) ||
            has_zero(w ^ (ones * '\\')))
            break;
        std::memcpy(at, &w, 8);
        at += 8;
        text.remove_prefix(8);
    }
    for (const char c : text) {
        switch (c) {
        case '\t':
            *at++ = '\\';
            *at++ = 't';
            break;
        case '\n':
            *at++ = '\\';
            *at++ = 'n';
            break;
        case '\r':
            *at++ = '\\';
            *at++ = 'r';
            break;
        case '\\':
            *at++ = '\\';
            *at++ = '\\';
            break;
        default: *at++ = c;
        }
    }
    return at;
}

void append_tsv_text(std::string& out, std::string_view text)
{
    const std::size_t at = out.size();
    out.resize(at + 2 * text.size());
    out.resize(static_cast<std::size_t>(write_tsv_text(out.data() + at, text) - out.data()));
}

void append_csv_text(std::string& out, std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(text);
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

namespace {

// Length of the valid UTF-8 sequence at text[at], 0 when it is not one.
std::size_t utf8_length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t len;
    std::uint32_t min, cp;
    if (lead >= 0xC2 && lead <= 0xDF)
        len = 2, min = 0x80, cp = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        len = 3, min = 0x800, cp = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        len = 4, min = 0x10000, cp = lead & 0x07;
    else
        return 0;
    if (at + len > text.size()) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

void append_u_escape(std::string& out, unsigned value)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u00";
    out += hex[(value >> 4) & 0xF];
    out += hex[value & 0xF];
}

}  // namespace

void append_json_string(std::string& out, std::string_view text)
{
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            if (std::size_t len = utf8_length(text, i)) {
                out.append(text.substr(i, len));
                i += len;
            } else {
                // U+0080..U+00FF in UTF-8: two bytes.
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
                ++i;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20)
                append_u_escape(out, c);
            else
                out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
}

}  // namespace phipsi
