// The SVG figure as PNG and PDF, drawn by librsvg on cairo. A library of its
// own, so that nothing else of phipsiplot depends on them.
#pragma once
#include <string>
#include <string_view>

namespace phipsi::render {

struct RsvgLibrary;

struct Rendered {
    std::string bytes;  // the file
    std::string error;  // why it could not be made; bytes are empty then
};

// `library`: open_rsvg_library()'s, opened without error.

// At `dpi` pixels an inch: a figure `width` mm wide is width / 25.4 * dpi
// pixels, one sized in pixels (96 an inch) is scaled to match. White page.
Rendered svg_to_png(const RsvgLibrary& library, std::string_view svg, double dpi);

// One page the figure's size, its text as text (searchable), `title` in the
// document's properties. No creation date: the same figure, the same bytes.
Rendered svg_to_pdf(const RsvgLibrary& library, std::string_view svg, const std::string& title);

}  // namespace phipsi::render
