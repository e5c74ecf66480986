/*
 * Adds up tabulated character advances to get the drawn width of a text, and breaks text greedily
 * into lines by the same measure. wrap splits its input into pieces, asks text_width whether the
 * growing line still fits, and cuts a piece by characters only when it is too wide for a line of
 * its own. Both step through the text with char_length, so a well-formed multi-byte character is
 * measured once and stays whole.
 */
#include "figure/text_width.hpp"

#include <array>
#include <cstdint>

namespace phipsi::figure {
namespace {

// Advance widths in thousandths of an em, ' ' to '~', rounded up; made by
// tools/dejavu_widths.py from the fonts of Debian's fonts-dejavu-core.
constexpr std::array<std::uint16_t, 95> regular{
    318, 401, 460, 838, 637, 951, 780, 275, 391, 391, 500, 838, 318, 361,  318, 337, 637, 637, 637,
    637, 637, 637, 637, 637, 637, 637, 337, 337, 838, 838, 838, 531, 1000, 685, 687, 699, 771, 632,
    576, 775, 752, 295, 295, 656, 558, 863, 749, 788, 604, 788, 695, 635,  611, 732, 685, 989, 686,
    611, 686, 391, 337, 391, 838, 500, 500, 613, 635, 550, 635, 616, 353,  635, 634, 278, 278, 580,
    278, 975, 634, 612, 635, 635, 412, 521, 393, 634, 592, 818, 592, 592,  525, 637, 337, 637, 838,
};
constexpr std::array<std::uint16_t, 95> bold_widths{
    349, 457,  521, 838, 696, 1002, 873, 307, 458, 458, 523, 838, 380, 416,  380, 366, 696, 696,  696,
    696, 696,  696, 696, 696, 696,  696, 400, 400, 838, 838, 838, 581, 1000, 774, 763, 734, 831,  684,
    684, 821,  837, 373, 373, 775,  638, 996, 837, 851, 733, 851, 771, 721,  683, 813, 774, 1104, 771,
    725, 726,  458, 366, 458, 838,  500, 500, 675, 716, 593, 716, 679, 436,  716, 712, 343, 343,  666,
    343, 1042, 712, 688, 716, 716,  494, 596, 479, 712, 652, 924, 646, 652,  583, 712, 366, 712,  838,
};

// The length of the UTF-8 character starting at s[k] (1 for a stray byte).
std::size_t char_length(std::string_view s, std::size_t k)
{
    // k must be below s.size(). A sequence that breaks off counts as one character made of the
    // bytes it has: E2 82 before an 'A' gives 2. The result is at least 1, so loops that advance
    // by it come to an end.
    const auto lead = static_cast<unsigned char>(s[k]);
    std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (std::size_t i = 1; i < n; ++i)
        if (k + i >= s.size() || (static_cast<unsigned char>(s[k + i]) & 0xC0) != 0x80) return i;
    return n;
}

std::string_view trim_end(std::string_view s)
{
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string_view trim_start(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

}  // namespace

double text_width(std::string_view text, double size, bool bold)
{
    const auto& table = bold ? bold_widths : regular;
    // Whole thousandths are summed, so nothing is rounded along the way: regular "A1" at size 10
    // is 685 + 637 = 1322, or 13.22.
    long thousandths = 0;
    for (std::size_t k = 0; k < text.size(); k += char_length(text, k)) {
        const auto c = static_cast<unsigned char>(text[k]);
        thousandths += c >= 32 && c < 127 ? table[c - 32] : 1000;
    }
    return static_cast<double>(thousandths) / 1000 * size;
}

std::vector<std::string> wrap(std::string_view text, double size, bool bold, double width,
                              std::string_view separator)
{
    // Pieces end after each separator; lines take whole pieces while they fit.
    std::vector<std::string_view> pieces;
    // The separator must hold at least one character, since start moves on only past what find
    // matched.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t at = text.find(separator, start);
        const std::size_t end = at == std::string_view::npos ? text.size() : at + separator.size();
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }
    std::vector<std::string> lines;
    std::string line;
    // Trailing spaces are left out of the measure because they are trimmed before a finished line
    // is stored.
    const auto fits = [&](std::string_view s) { return text_width(trim_end(s), size, bold) <= width; };
    for (std::string_view piece : pieces) {
        if (fits(line + std::string(piece))) {
            line += piece;
            continue;
        }
        if (!trim_end(line).empty()) lines.emplace_back(trim_end(line));
        line.clear();
        // Spaces that would open the new line are dropped. The width must not be negative: the
        // loop below relies on an empty remainder, which measures 0, fitting.
        piece = trim_start(piece);
        // A piece wider than a line is cut between characters.
        while (!fits(piece)) {
            // Finds the longest run of characters that fits. At size 10 and width 20, regular
            // "AAAA" takes 6.85 a letter; a third would reach 20.55, so the cut falls after two.
            std::size_t cut = 0;
            while (cut < piece.size()) {
                const std::size_t next = cut + char_length(piece, cut);
                if (!fits(piece.substr(0, next))) break;
                cut = next;
            }
            if (cut == 0) cut = char_length(piece, 0);  // one character wider than the line: alone
            lines.emplace_back(piece.substr(0, cut));
            piece.remove_prefix(cut);
        }
        // The remainder opens the next line, and later pieces may still join it.
        line = piece;
    }
    if (!trim_end(line).empty()) lines.emplace_back(trim_end(line));
    return lines;
}

}  // namespace phipsi::figure
