// How wide a line of text is drawn in the figure's font, DejaVu Sans, so that
// the layout can make room for it and labels can be kept apart.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace phipsi::figure {

// Above and below the baseline, in ems: DejaVu Sans's capitals and digits
// reach 0.73 and its parentheses 0.24 below; a little more is kept.
constexpr double text_ascent = 0.8, text_descent = 0.25;

// The advance width of UTF-8 text at `size` user units per em. Characters
// outside printable ASCII count a full em, more than any DejaVu Sans glyph
// the figure uses.
double text_width(std::string_view text, double size, bool bold = false);

// Lines of at most `width`, broken after `separator` (kept at the end of the
// line it ends, less its trailing spaces) where possible, within a word
// only when a word is wider than the line.
std::vector<std::string> wrap(std::string_view text, double size, bool bold, double width,
                              std::string_view separator = " ");

}  // namespace phipsi::figure
