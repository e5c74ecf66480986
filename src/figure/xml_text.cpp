/*
 * Copies the text one sequence at a time, letting utf8_length decide whether the next bytes may
 * stand in the document, and puts entities in place of markup characters on the way.
 */
#include "figure/xml_text.hpp"

#include <cstddef>

namespace phipsi::figure {
namespace {

// The length of the well-formed UTF-8 sequence at the start of s that XML
// allows, or 0.
std::size_t utf8_length(std::string_view s)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    // s must not be empty, which the loop condition in xml_escape ensures.
    const unsigned char lead = byte(0);
    std::size_t len = 0;
    char32_t cp = 0;
    if (lead < 0x80) return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        len = 2, cp = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        len = 3, cp = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        len = 4, cp = lead & 0x07;
    else
        return 0;
    if (s.size() < len) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    // Two-byte forms need no check here, as their lead bytes start at 0xC2. E0 81 81 would decode
    // to 0x41, below 0x800, so it is refused.
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    const bool excluded = (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF || cp > 0x10FFFF;
    return overlong || excluded ? 0 : len;
}

}  // namespace

std::string xml_escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t len = utf8_length(text);
        if (len == 0) {
            out += '?';
            text.remove_prefix(1);
            continue;
        }
        switch (text[0]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out.append(text.substr(0, len));
        }
        text.remove_prefix(len);
    }
    return out;
}

}  // namespace phipsi::figure
