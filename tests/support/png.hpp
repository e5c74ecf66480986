// Test support: reading the screenshots a browser takes, 8-bit RGB or RGBA
// PNG without interlacing, which is what headless Chromium writes.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace phipsi::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // row by row from the top left

    Rgb at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The image in a PNG file; throws std::runtime_error saying what is wrong
// with the file, or what this reader does not read.
Image read_png(const std::string& path);

// "#rrggbb" as a colour.
Rgb hex_colour(const std::string& hex);

}  // namespace phipsi::test
