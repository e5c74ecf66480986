#include "render/raster.hpp"
#include "render/rsvg_library.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/files.hpp"
#include "support/png.hpp"
#include "support/shell_run.hpp"

namespace phipsi::render {
namespace {

const RsvgLibrary& lib()
{
    static const RsvgLibrary opened = open_rsvg_library();
    // Every call below goes through the library: stop here when it is not there.
    if (!opened.error.empty()) throw std::runtime_error(opened.error);
    return opened;
}

// 20 mm by 10 mm: a black square in the left half, the right half empty.
const std::string svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20mm" height="10mm" viewBox="0 0 200 100">
<rect x="0" y="0" width="100" height="100" fill="#000"/></svg>)";

TEST(Raster, PngIsTheSizeOnPaperTimesTheDpiOnAWhitePage)
{
    // 20 mm at 254 dpi: 200 pixels.
    const Rendered r = svg_to_png(lib(), svg, 254);
    ASSERT_EQ(r.error, "");
    test::TempDir tmp;
    test::write_file(tmp / "x.png", r.bytes);
    const test::Image img = test::read_png(tmp / "x.png");
    EXPECT_EQ(img.width, 200);
    EXPECT_EQ(img.height, 100);
    EXPECT_EQ(img.at(50, 50), (test::Rgb{0, 0, 0}));
    EXPECT_EQ(img.at(150, 50), (test::Rgb{255, 255, 255}));
    EXPECT_EQ(svg_to_png(lib(), svg, 254).bytes, r.bytes);

    EXPECT_NE(svg_to_png(lib(), "not svg", 300).error, "");
    EXPECT_NE(svg_to_pdf(lib(), "<svg", "t").error, "");
}

TEST(Raster, PdfPageIsTheSizeOnPaperWithItsTitle)
{
    const Rendered r = svg_to_pdf(lib(), svg, "Ramachandran plot of x.pdb");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(svg_to_pdf(lib(), svg, "Ramachandran plot of x.pdb").bytes, r.bytes);  // no date inside
    test::TempDir tmp;
    test::write_file(tmp / "x.pdf", r.bytes);
    const auto info = test::shell("pdfinfo " + test::quoted(tmp / "x.pdf"));
    ASSERT_EQ(info.status, 0) << info.err;
    // 20 mm and 10 mm in points, 72 an inch.
    EXPECT_NE(info.out.find("Page size:       56.6929 x 28.3465 pts"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Title:           Ramachandran plot of x.pdb"), std::string::npos) << info.out;
}

}  // namespace
}  // namespace phipsi::render
