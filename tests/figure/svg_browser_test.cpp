// The figure as people see it: drawn by a real browser (headless Chromium)
// and by a second renderer (librsvg), then read back pixel by pixel where the
// evaluation says what must be there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "figure/text_width.hpp"
#include "support/png.hpp"
#include "support/shell_run.hpp"
#include "validation/interpolation.hpp"
#include "validation/top8000.hpp"

namespace phipsi {
namespace {

using test::Image;
using test::Rgb;
using test::shell;

// The colours the figure promises: favoured region, outlier marker, page.
const Rgb favoured_fill = test::hex_colour("#9cc2e8");
const Rgb outlier_fill = test::hex_colour("#d7191c");
const Rgb page{255, 255, 255};
const Rgb label_ink = test::hex_colour("#7a0d0f");

bool near(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

std::string show(Rgb c)
{
    std::string s = "(";  // built in steps: g++ 12 warns wrongly about "literal" + string
    s += std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
    return s;
}

struct Outlier {
    const char* id;
    double phi, psi;
};

// The General outliers of tests/data/1LCD.pdb as phenix.ramalyze (cctbx,
// Debian python3-cctbx) prints them: `phenix.ramalyze tests/data/1LCD.pdb`;
// all three are of model 3.
const Outlier ramalyze_outliers[] = {
    {"A 17 TYR", -22.99, -50.84},
    {"A 46 ASN", -19.68, -36.46},
    {"A 47 TYR", 53.23, 124.90},
};

struct Square {
    double x, y;  // page position of phi -180, psi 180; one unit per degree
};

class Figure : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tmp = std::make_unique<test::TempDir>();
        svg_path = *tmp / "1LCD.svg";
        // The model that holds phenix's outliers: the three together would be
        // drawn as density.
        const auto r = shell(test::quoted(PHIPSIPLOT) + " --model 3 --svg " + test::quoted(svg_path) + " " +
                             test::quoted(TEST_DATA_DIR "/1LCD.pdb"));
        ASSERT_EQ(r.status, 0) << r.err;
        svg = test::read_file(svg_path);

        std::smatch m;
        ASSERT_TRUE(
            std::regex_search(svg, m, std::regex(R"re(<svg [^>]*width="([\d.]+)" height="([\d.]+)")re")));
        width = static_cast<int>(std::lround(std::stod(m[1])));
        height = static_cast<int>(std::lround(std::stod(m[2])));
        const std::regex clip(
            R"re(<clipPath id="plot\d+"><rect x="([-\d.]+)" y="([-\d.]+)" width="360.0")re");
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), clip); it != std::sregex_iterator(); ++it)
            squares.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
        const std::regex circle(R"re(<circle cx="([-\d.]+)" cy="([-\d.]+)")re");
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), circle); it != std::sregex_iterator();
             ++it)
            markers.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
        // The outliers' names: their group gives their size and colour.
        std::smatch g;
        ASSERT_TRUE(std::regex_search(
            svg, g, std::regex(R"re(<g font-size="([\d.]+)" fill="#7a0d0f">\n((?:<text[^\n]*\n)*)</g>)re")));
        label_size = std::stod(g[1]);
        const std::string group = g[2];
        const std::regex text(R"re(<text x="([-\d.]+)" y="([-\d.]+)">([^<]*)</text>)re");
        for (auto it = std::sregex_iterator(group.begin(), group.end(), text); it != std::sregex_iterator();
             ++it)
            labels.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3].str()});
        std::smatch p;
        if (std::regex_search(
                svg, p,
                std::regex(R"re(<path fill="none" stroke="#7a0d0f" stroke-width="0.6" d="([^"]*)")re"))) {
            const std::string d = p[1];
            const std::regex segment(R"re(M([-\d.]+) ([-\d.]+)L([-\d.]+) ([-\d.]+))re");
            for (auto it = std::sregex_iterator(d.begin(), d.end(), segment); it != std::sregex_iterator();
                 ++it)
                leaders.push_back(
                    {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
        }
    }
    static void TearDownTestSuite() { tmp.reset(); }

    // What each renderer must show.
    static void check_pixels(const Image& img);

    static inline std::unique_ptr<test::TempDir> tmp;
    static inline std::string svg_path, svg;
    static inline int width = 0, height = 0;
    static inline std::vector<Square> squares;
    static inline std::vector<std::pair<double, double>> markers;
    struct Label {
        double x, y;  // the start of its baseline
        std::string text;
    };
    static inline std::vector<Label> labels;
    static inline double label_size = 0;
    static inline std::vector<std::array<double, 4>> leaders;
};

// Every outlier phenix.ramalyze finds as an outlier-coloured dot at its
// angles in the General panel; the favoured fill wherever the General table
// is favoured 4 degrees all around (the contour cannot be nearer) and no
// marker or label is near; the page colour wherever the table is below the
// allowed level 4 degrees all around.
void Figure::check_pixels(const Image& img)
{
    ASSERT_EQ(img.width, width);
    ASSERT_EQ(img.height, height);
    ASSERT_EQ(squares.size(), 6u);
    const Square general = squares[0];
    const auto at = [&](double phi, double psi) {
        return img.at(static_cast<int>(std::floor(general.x + phi + 180)),
                      static_cast<int>(std::floor(general.y + 180 - psi)));
    };
    // The frame of each plot lies where the layout says.
    for (const Square& sq : squares)
        EXPECT_LT(img.at(static_cast<int>(sq.x), static_cast<int>(sq.y) + 100).r, 200) << sq.x << ' ' << sq.y;

    for (const Outlier& o : ramalyze_outliers)
        EXPECT_TRUE(near(at(o.phi, o.psi), outlier_fill)) << o.id << ": " << show(at(o.phi, o.psi));

    // Each outlier named, inside the General plot, and drawn there: the
    // name's colour shows within its line.
    for (const Outlier& o : ramalyze_outliers) {
        const auto l = std::find_if(labels.begin(), labels.end(),
                                    [&](const Label& n) { return n.text.starts_with(o.id); });
        ASSERT_NE(l, labels.end()) << o.id;
        EXPECT_GE(l->x, general.x);
        EXPECT_GE(l->y - label_size, general.y);
        EXPECT_LE(l->x + figure::text_width(l->text, label_size), general.x + 360) << o.id;
        EXPECT_LE(l->y + 0.3 * label_size, general.y + 360);
        int inked = 0;
        for (int x = static_cast<int>(l->x); x < static_cast<int>(l->x + 0.5 * label_size * l->text.size());
             ++x)
            for (int y = static_cast<int>(l->y - 0.7 * label_size); y <= static_cast<int>(l->y); ++y)
                inked += std::abs(img.at(x, y).r - label_ink.r) < 40 && img.at(x, y).g < 80;
        EXPECT_GT(inked, 10) << o.id;
    }

    const RamaGrid table = top8000_grid(RamaClass::General);
    const auto all_around = [&](double phi, double psi, auto test) {
        for (double dphi = -4; dphi <= 4; dphi += 1)
            for (double dpsi = -4; dpsi <= 4; dpsi += 1)
                if (!test(interpolate(table, phi + dphi, psi + dpsi))) return false;
        return true;
    };
    const auto clear = [&](double phi, double psi) {
        const double x = general.x + phi + 180, y = general.y + 180 - psi;
        for (auto [mx, my] : markers)
            if (std::hypot(mx - x, my - y) < 8) return false;
        // A name and its leader line: nothing of the regions is checked near them.
        for (const Label& l : labels)
            if (x > l.x - 6 && x < l.x + figure::text_width(l.text, label_size) + 6 &&
                y > l.y - 1.5 * label_size && y < l.y + 0.8 * label_size)
                return false;
        for (const auto& [x0, y0, x1, y1] : leaders) {
            const double len = std::hypot(x1 - x0, y1 - y0);
            const double t =
                std::clamp(((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / (len * len), 0.0, 1.0);
            if (std::hypot(x0 + t * (x1 - x0) - x, y0 + t * (y1 - y0) - y) < 6) return false;
        }
        return true;
    };
    int favoured = 0, outside = 0;
    for (double phi = -175; phi <= 175; phi += 5) {
        for (double psi = -175; psi <= 175; psi += 5) {
            if (!clear(phi, psi)) continue;
            if (all_around(phi, psi, [](double v) { return v >= 0.02; })) {
                ++favoured;
                EXPECT_TRUE(near(at(phi, psi), favoured_fill))
                    << "favoured " << phi << ", " << psi << ": " << show(at(phi, psi));
            } else if (all_around(phi, psi, [](double v) { return v < 0.0005; })) {
                ++outside;
                EXPECT_TRUE(near(at(phi, psi), page))
                    << "outside " << phi << ", " << psi << ": " << show(at(phi, psi));
            }
        }
    }
    EXPECT_GT(favoured, 50);
    EXPECT_GT(outside, 500);
}

TEST_F(Figure, IsWellFormedXml)
{
    const auto r = shell("xmllint --noout " + test::quoted(svg_path));
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Figure, ChromiumDrawsOutliersAndRegionsWhereTheEvaluationSays)
{
    const std::string png = *tmp / "chromium.png";
    const auto r =
        shell("timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
              "--disable-background-networking --disable-component-update --disable-sync "
              "--hide-scrollbars --user-data-dir=" +
              test::quoted(*tmp / "profile") + " --screenshot=" + test::quoted(png) +
              " --window-size=" + std::to_string(width) + "," + std::to_string(height) + " " +
              test::quoted("file://" + svg_path));
    ASSERT_EQ(r.status, 0) << r.err;
    check_pixels(test::read_png(png));
}

TEST_F(Figure, RsvgDrawsTheSame)
{
    const std::string png = *tmp / "rsvg.png";
    const auto r = shell("rsvg-convert -o " + test::quoted(png) + " " + test::quoted(svg_path));
    ASSERT_EQ(r.status, 0) << r.err;
    check_pixels(test::read_png(png));
}

// A file of several models is drawn as density: every outlier still shows
// as its dot over the shaded cells, the three phenix finds among them.
TEST(DensityFigure, RsvgShowsEveryOutlierOverTheCells)
{
    test::TempDir tmp;
    const std::string svg_path = tmp / "1LCD.svg", png = tmp / "1LCD.png";
    ASSERT_EQ(shell(test::quoted(PHIPSIPLOT) + " --svg " + test::quoted(svg_path) + " " +
                    test::quoted(TEST_DATA_DIR "/1LCD.pdb"))
                  .status,
              0);
    const std::string svg = test::read_file(svg_path);
    ASSERT_NE(svg.find("per 2\u00B0 bin"), std::string::npos);
    ASSERT_EQ(shell("rsvg-convert -o " + test::quoted(png) + " " + test::quoted(svg_path)).status, 0);
    const Image img = test::read_png(png);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        svg, m, std::regex(R"re(<clipPath id="plot1"><rect x="([-\d.]+)" y="([-\d.]+)")re")));
    const double x0 = std::stod(m[1]), y0 = std::stod(m[2]);
    const auto at = [&](double x, double y) {
        return img.at(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    };
    for (const Outlier& o : ramalyze_outliers)
        EXPECT_TRUE(near(at(x0 + o.phi + 180, y0 + 180 - o.psi), outlier_fill)) << o.id;
    int dots = 0;
    const std::regex circle(R"re(<circle cx="([-\d.]+)" cy="([-\d.]+)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), circle); it != std::sregex_iterator(); ++it) {
        ++dots;
        const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
        EXPECT_TRUE(near(at(x, y), outlier_fill)) << x << ' ' << y << ": " << show(at(x, y));
    }
    EXPECT_GE(dots, 3);
}

}  // namespace
}  // namespace phipsi
