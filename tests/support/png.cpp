/*
 * Decodes a PNG file into RGB pixels. read_png checks the signature, walks the chunks to take the
 * size and channel count from IHDR and to join the IDAT data, inflates that data in one call, then
 * undoes the row filters. Rows must be decoded from the top down, because a filter can refer to
 * the decoded row above.
 */
#include "support/png.hpp"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace phipsi::test {
namespace {

// Each byte is widened to unsigned before the shift, since a first byte of 0x80 or more would
// overflow a signed int.
std::uint32_t big_endian(const unsigned char* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Returns whichever of left, above and upper left is nearest to a + b - c: for 10, 20 and 10 that
// sum is 20, so b is chosen. Ties go to a, then b; the order must match the encoder's or the
// pixels come out wrong.
int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

Image read_png(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin()))
        throw std::runtime_error(path + ": not a PNG file");

    Image img;
    int channels = 0;
    std::vector<unsigned char> compressed;
    // A chunk takes at least 12 bytes, so the length and type can be read whenever the loop is
    // entered.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = big_endian(&file[at]);
        if (at + 12 + length > file.size()) throw std::runtime_error(path + ": truncated chunk");
        const std::string type(file.begin() + static_cast<long>(at) + 4,
                               file.begin() + static_cast<long>(at) + 8);
        const unsigned char* data = &file[at + 8];
        if (type == "IHDR") {
            img.width = static_cast<int>(big_endian(data));
            img.height = static_cast<int>(big_endian(data + 4));
            const int depth = data[8], colour = data[9], interlace = data[12];
            if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0)
                throw std::runtime_error(path + ": only 8-bit RGB or RGBA without interlacing is read");
            channels = colour == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            // One zlib stream may be cut anywhere into several IDAT chunks, so the pieces are
            // joined before inflating.
            compressed.insert(compressed.end(), data, data + length);
        } else if (type == "IEND") {
            break;
        }
        // The 12 bytes are length, type and checksum, four each.
        at += 12 + length;
    }
    if (channels == 0) throw std::runtime_error(path + ": no image header");

    const std::size_t stride = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(channels);
    // Each row has one filter byte ahead of its pixels: a 2 x 2 RGB image has a stride of 6 and 14
    // raw bytes.
    std::vector<unsigned char> raw((stride + 1) * static_cast<std::size_t>(img.height));
    uLongf size = raw.size();
    // Too much data makes uncompress fail, too little leaves size below the buffer's; both are
    // refused.
    if (uncompress(raw.data(), &size, compressed.data(), compressed.size()) != Z_OK || size != raw.size())
        throw std::runtime_error(path + ": image data does not inflate to its size");

    // The row above the first one counts as zeros.
    std::vector<unsigned char> previous(stride, 0), row(stride);
    img.pixels.reserve(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height));
    for (int y = 0; y < img.height; ++y) {
        const unsigned char* line = &raw[static_cast<std::size_t>(y) * (stride + 1)];
        const int filter = line[0];
        for (std::size_t k = 0; k < stride; ++k) {
            const int a =
                k >= static_cast<std::size_t>(channels) ? row[k - static_cast<std::size_t>(channels)] : 0;
            const int b = previous[k];
            const int c = k >= static_cast<std::size_t>(channels)
                              ? previous[k - static_cast<std::size_t>(channels)]
                              : 0;
            int predicted = 0;
            switch (filter) {
            case 0: predicted = 0; break;
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = paeth(a, b, c); break;
            default: throw std::runtime_error(path + ": unknown row filter");
            }
            // The cast wraps the sum modulo 256, as the filters require: 200 + 100 gives 44.
            row[k] = static_cast<unsigned char>(line[1 + k] + predicted);
        }
        // For RGBA the step passes over the alpha byte, which is dropped without blending.
        for (std::size_t k = 0; k < stride; k += static_cast<std::size_t>(channels))
            img.pixels.push_back({row[k], row[k + 1], row[k + 2]});
        previous.swap(row);
    }
    return img;
}

Rgb hex_colour(const std::string& hex)
{
    // Pairs of digits start at 1, 3 and 5, past the '#': "#ff8000" gives 255, 128, 0.
    const auto part = [&](int k) {
        return std::stoi(hex.substr(static_cast<std::size_t>(1 + 2 * k), 2), nullptr, 16);
    };
    return {part(0), part(1), part(2)};
}

}  // namespace phipsi::test
