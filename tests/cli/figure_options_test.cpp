// --svg, --svg-dir and --class on whole runs: the figures appear where named,
// beside an unchanged table, and misuse is refused before anything is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/png.hpp"
#include "support/shell_run.hpp"

namespace phipsi {
namespace {

using test::shell;

const std::string exe = test::quoted(PHIPSIPLOT);
const std::string data = TEST_DATA_DIR "/";

std::string q(const std::string& s) { return test::quoted(s); }

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(FigureOptions, MisuseIsAUsageErrorAndWritesNothing)
{
    test::TempDir tmp;
    const std::string one = q(data + "pept.pdb"), two = one + " " + q(data + "1hpv.pdb");
    const struct {
        std::string args, says;
    } cases[] = {
        {"--svg " + q(tmp / "x.svg") + " " + two, "--svg draws one input"},
        {"--svg " + q(tmp / "x.svg") + " --svg-dir " + q(tmp.path.string()) + " " + one, "excludes"},
        {"--class Bogus --svg " + q(tmp / "x.svg") + " " + one, "not a class: Bogus"},
        {"--figure-size 180 --svg " + q(tmp / "x.svg") + " " + one, "expected a width such as 180mm or 7in"},
        {"--figure-size 7cm --svg " + q(tmp / "x.svg") + " " + one, "expected a width such as 180mm or 7in"},
        {"--figure-size 30mm --svg " + q(tmp / "x.svg") + " " + one, "40mm to 1000mm"},
        {"--font-size 6.5 --svg " + q(tmp / "x.svg") + " " + one, "--font-size"},
        {"--font-size 24 --figure-size 60mm --svg " + q(tmp / "x.svg") + " " + one, "leaves no room"},
        {"--labels -1 --svg " + q(tmp / "x.svg") + " " + one, "--labels"},
        {"--combine " + two, "--combine needs --svg, --png or --pdf FILE"},
        {"--combine --svg " + q(tmp / "x.svg") + " --png-dir " + q(tmp.path.string()) + " " + two,
         "--combine draws one figure: --png FILE, not --png-dir"},
    };
    for (const auto& c : cases) {
        const auto r = shell(exe + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find("Usage: phipsiplot"), std::string::npos) << r.err;
    }
    // Problems of the folder are found before any file is read.
    const auto missing = shell(exe + " --svg-dir " + q(tmp / "none") + " " + one);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "phipsiplot: --svg-dir " + tmp / "none" + ": not a folder\n");
    std::filesystem::create_directory(tmp / "sub");
    std::filesystem::copy_file(data + "pept.pdb", tmp / "sub/pept.pdb");
    const auto clash =
        shell(exe + " --svg-dir " + q(tmp.path.string()) + " " + one + " " + q(tmp / "sub/pept.pdb"));
    EXPECT_EQ(clash.status, 2);
    EXPECT_EQ(clash.out, "");
    EXPECT_NE(clash.err.find("would both be drawn in " + tmp / "pept.pdb.svg"), std::string::npos)
        << clash.err;
    EXPECT_FALSE(std::filesystem::exists(tmp / "x.svg"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "pept.pdb.svg"));
}

TEST(FigureOptions, FiguresBesideAnUnchangedTable)
{
    test::TempDir tmp;
    const std::string files = q(data + "pept.pdb") + " " + q(data + "1hpv.pdb");
    const auto plain = shell(exe + " --format csv " + files);
    const auto drawn = shell(exe + " --format csv --svg-dir " + q(tmp.path.string()) + " " + files);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.out, plain.out);
    EXPECT_EQ(drawn.err, "");
    const std::string pept = test::read_file(tmp / "pept.pdb.svg"),
                      hpv = test::read_file(tmp / "1hpv.pdb.svg");
    // Under the titles, the whole-model Rama-Z as phenix.rama_z gives it
    // (tests/data/rama_z/): pept.pdb -4.80 (1.32) of 11, 1hpv.pdb -1.44
    // (0.57) of 194.
    EXPECT_NE(pept.find(">pept.pdb</text>"), std::string::npos);
    EXPECT_NE(pept.find(">Rama-Z: -4.80 (1.32)  bad  (11 residues; Sobolev et al. 2020)</text>"),
              std::string::npos);
    EXPECT_NE(hpv.find(">1hpv.pdb</text>"), std::string::npos);
    EXPECT_NE(hpv.find(">Rama-Z: -1.44 (0.57)  good  (194 residues; Sobolev et al. 2020)</text>"),
              std::string::npos);
    // phenix.ramalyze on 1hpv.pdb: 188 Favored, 6 Allowed, 0 Outlier out of 194 residues.
    EXPECT_NE(
        hpv.find(
            "Favored 96.91% (188) \u00B7 Allowed 3.09% (6) \u00B7 Outliers 0.00% (0) \u00B7 194 residues"),
        std::string::npos);
    EXPECT_EQ(count(hpv, "<clipPath"), 6u);

    // One file: the figure as named, the same bytes as through the folder;
    // from standard input it is titled so. One class: one panel.
    const auto single = shell(exe + " --svg " + q(tmp / "one.svg") + " " + q(data + "1hpv.pdb"));
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(test::read_file(tmp / "one.svg"), hpv);
    ASSERT_EQ(shell(exe + " --svg-dir " + q(tmp.path.string()) + " - < " + q(data + "1hpv.pdb")).status, 0);
    EXPECT_NE(test::read_file(tmp / "stdin.svg").find(">standard input</text>"), std::string::npos);
    ASSERT_EQ(shell(exe + " --class glycine --svg " + q(tmp / "gly.svg") + " " + q(data + "1hpv.pdb")).status,
              0);
    const std::string gly = test::read_file(tmp / "gly.svg");
    EXPECT_EQ(count(gly, "<clipPath"), 1u);
    EXPECT_NE(gly.find(">Glycine</text>"), std::string::npos);

    // A figure that cannot be written ends the run before anything is read
    // or written.
    const auto unwritable = shell(exe + " --svg " + q(tmp / "none/x.svg") + " " + q(data + "pept.pdb"));
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.out, "");
    EXPECT_NE(unwritable.err.find(tmp / "none/x.svg" + ": No such file or directory"), std::string::npos)
        << unwritable.err;

    // Printed width, selection in the title, names capped.
    const auto sized =
        shell(exe + " --figure-size 7in --font-size 9 --model 1 --chain A --range 10:50 --labels 0 --svg " +
              q(tmp / "sized.svg") + " " + q(data + "1LCD.pdb"));
    ASSERT_EQ(sized.status, 0) << sized.err;
    const std::string svg = test::read_file(tmp / "sized.svg");
    EXPECT_NE(svg.find("width=\"177.80mm\""), std::string::npos);
    EXPECT_NE(svg.find(">model 1 \u00B7 chain A \u00B7 residues 10 to 50</text>"), std::string::npos);
    EXPECT_EQ(svg.find("fill=\"#7a0d0f\">"), std::string::npos);  // no names
    const auto all = shell(exe + " --svg " + q(tmp / "all.svg") + " " + q(data + "1LCD.pdb"));
    EXPECT_NE(
        test::read_file(tmp / "all.svg").find(">all models \u00B7 all chains \u00B7 all residues</text>"),
        std::string::npos);

    // With --format report too.
    const auto report = shell(exe + " --format report --svg " + q(tmp / "r.svg") + " -o " + q(tmp / "r.txt") +
                              " " + q(data + "1hpv.pdb"));
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(test::read_file(tmp / "r.svg"), hpv);
}

// PNG and PDF of the same figure: the size on paper as the SVG gives it,
// the PNG at --dpi, the PDF's text searchable, the same bytes each run.
TEST(FigureOptions, PngAndPdfAtTheSizeOnPaper)
{
    test::TempDir tmp;
    const std::string input = q(data + "1LCD.pdb");
    const std::string made = " --figure-size 85mm --dpi 150 --class General --svg " + q(tmp / "f.svg") +
                             " --png " + q(tmp / "f.png") + " --pdf " + q(tmp / "f.pdf") + " " + input;
    ASSERT_EQ(shell(exe + " --format tsv -o /dev/null" + made).status, 0);
    const std::string svg = test::read_file(tmp / "f.svg");
    const std::string width = "width=\"85.00mm\" height=\"";
    const auto at = svg.find(width);
    ASSERT_NE(at, std::string::npos);
    const double height_mm = std::stod(svg.substr(at + width.size()));
    const test::Image png = test::read_png(tmp / "f.png");
    EXPECT_EQ(png.width, std::lround(85 / 25.4 * 150));  // 502
    EXPECT_EQ(png.height, std::lround(height_mm / 25.4 * 150));
    const auto info = shell("pdfinfo " + q(tmp / "f.pdf"));
    EXPECT_NE(info.out.find("Page size:       240.945 x "), std::string::npos) << info.out;  // 85 mm
    const auto text = shell("pdftotext " + q(tmp / "f.pdf") + " -");
    EXPECT_NE(text.out.find("1LCD.pdb"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("General"), std::string::npos) << text.out;
    const std::string png_bytes = test::read_file(tmp / "f.png"), pdf_bytes = test::read_file(tmp / "f.pdf");
    ASSERT_EQ(shell(exe + " --format tsv -o /dev/null" + made).status, 0);
    EXPECT_TRUE(test::read_file(tmp / "f.png") == png_bytes);
    EXPECT_TRUE(test::read_file(tmp / "f.pdf") == pdf_bytes);

    // Folders: one figure per input; a figure that is an input or another
    // output is refused before anything is written.
    const std::string two = q(data + "pept.pdb") + " " + input;
    ASSERT_EQ(shell(exe + " --format tsv -o /dev/null --png-dir " + q(tmp.path.string()) + " --pdf-dir " +
                    q(tmp.path.string()) + " " + two)
                  .status,
              0);
    for (const char* f : {"pept.pdb.png", "1LCD.pdb.png", "pept.pdb.pdf", "1LCD.pdb.pdf"})
        EXPECT_TRUE(std::filesystem::exists(tmp / f)) << f;
    std::filesystem::copy_file(data + "pept.pdb", tmp / "in.pdb");
    const auto same = shell(exe + " --png " + q(tmp / "in.pdb") + " " + q(tmp / "in.pdb"));
    EXPECT_EQ(same.status, 2);
    EXPECT_NE(same.err.find("--png " + tmp / "in.pdb" + " is the input"), std::string::npos) << same.err;
    const auto twice = shell(exe + " --svg " + q(tmp / "x") + " --pdf " + q(tmp / "x") + " " + input);
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find("are the same file"), std::string::npos) << twice.err;
    EXPECT_FALSE(std::filesystem::exists(tmp / "x"));
    EXPECT_EQ(test::read_file(tmp / "in.pdb"), test::read_file(data + "pept.pdb"));
}

// librsvg and cairo are opened only by a run that draws a PNG or PDF: where
// they cannot be opened, such a run is refused before anything is read or
// written, and every other run goes on as before.
TEST(FigureOptions, OnlyPngAndPdfNeedTheDrawingLibraries)
{
    test::TempDir tmp;
    test::write_file(tmp / "librsvg-2.so.2", "not a shared library\n");
    const std::string without = "LD_LIBRARY_PATH=" + q(tmp.path.string()) + " " + exe;
    const std::string input = q(data + "1LCD.pdb");
    const auto refused = shell(without + " --format tsv -o " + q(tmp / "t.tsv") + " --svg " +
                               q(tmp / "f.svg") + " --png " + q(tmp / "f.png") + " " + input);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err.rfind("phipsiplot: PNG and PDF cannot be drawn: cannot open librsvg-2.so.2", 0), 0u)
        << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    for (const char* f : {"t.tsv", "f.svg", "f.png"}) EXPECT_FALSE(std::filesystem::exists(tmp / f)) << f;

    const auto tsv = shell(without + " --format tsv --svg " + q(tmp / "f.svg") + " " + input);
    EXPECT_EQ(tsv.status, 0) << tsv.err;
    EXPECT_EQ(tsv.out, shell(exe + " --format tsv " + input).out);
    EXPECT_TRUE(std::filesystem::exists(tmp / "f.svg"));
}

// Standard input through a pipe can be read only once: the format's text and
// the figure must both come from that one reading, whole, the same as from
// the named file (the figure's title aside). Compressed, so that the report's
// reader gets the text inside too.
TEST(FigureOptions, OneReadingOfAPipeGivesTextAndFigure)
{
    test::TempDir tmp;
    const std::string file = q(data + "1hpv.pdb");
    for (const std::string format : {"report", "ramalyze", "tsv"}) {
        const auto piped = shell("gzip -c " + file + " | " + exe + " --format " + format + " --svg " +
                                 q(tmp / "piped.svg") + " -");
        const auto named = shell(exe + " --format " + format + " --svg " + q(tmp / "named.svg") + " " + file);
        ASSERT_EQ(piped.status, 0) << format << ": " << piped.err;
        ASSERT_EQ(named.status, 0) << format << ": " << named.err;
        std::string out = test::mask_date(piped.out);
        if (format == "tsv")  // the file column
            for (auto at = out.find("\n-\t"); at != std::string::npos; at = out.find("\n-\t", at))
                out.replace(at + 1, 1, data + "1hpv.pdb"), at += 1;
        EXPECT_EQ(out, test::mask_date(named.out)) << format;
        std::string figure = test::read_file(tmp / "piped.svg");
        for (auto at = figure.find("standard input"); at != std::string::npos;
             at = figure.find("standard input"))
            figure.replace(at, 14, "1hpv.pdb");
        EXPECT_EQ(figure, test::read_file(tmp / "named.svg")) << format;
        EXPECT_GT(count(figure, "<circle"), 100u) << format;
    }
}

TEST(FigureOptions, CombineDrawsTheInputsThatWereReadIntoOneFileNeverOverAnInput)
{
    test::TempDir tmp;
    const std::string files = q(data + "pept.pdb") + " " + q(data + "1hpv.pdb");
    // One input: the figure it has without --combine.
    ASSERT_EQ(shell(exe + " --svg " + q(tmp / "a.svg") + " " + q(data + "1hpv.pdb")).status, 0);
    ASSERT_EQ(shell(exe + " --combine --svg " + q(tmp / "b.svg") + " " + q(data + "1hpv.pdb")).status, 0);
    EXPECT_EQ(test::read_file(tmp / "b.svg"), test::read_file(tmp / "a.svg"));

    // An input named as the figure is refused before anything is read.
    std::filesystem::copy_file(data + "pept.pdb", tmp / "pept.pdb");
    const auto over =
        shell(exe + " --combine --png " + q(tmp / "pept.pdb") + " " + files + " " + q(tmp / "pept.pdb"));
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(over.out, "");
    EXPECT_NE(over.err.find("is the input"), std::string::npos) << over.err;
    EXPECT_EQ(test::read_file(tmp / "pept.pdb"), test::read_file(data + "pept.pdb"));

    // An unreadable input is reported and left out; the figure shows the
    // others (the title counts them), and the status says one failed.
    const auto bad = shell(exe + " --format tsv --combine --svg " + q(tmp / "c.svg") + " " +
                           q(data + "1tii.pdb") + " " + q(data + "quirks.pdb") + " " + q(data + "1hpv.pdb"));
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(count(bad.err, "\n"), 1u) << bad.err;
    EXPECT_NE(bad.err.find("quirks.pdb: line"), std::string::npos) << bad.err;
    const std::string svg = test::read_file(tmp / "c.svg");
    EXPECT_NE(svg.find("<title>Ramachandran plot of 2 files</title>"), std::string::npos);
    // phenix.ramalyze: 1tii.pdb 674 Favored, 18 Allowed, 4 Outlier; 1hpv.pdb
    // 188, 6, 0. No Rama-Z line: it scores one model.
    EXPECT_NE(svg.find("Favored 96.85% (862)"), std::string::npos);
    EXPECT_NE(svg.find("Outliers 0.45% (4)"), std::string::npos);
    EXPECT_NE(svg.find("\u00B7 890 residues</text>"), std::string::npos);
    EXPECT_EQ(svg.find("Rama-Z"), std::string::npos);
    // The outliers named with their file.
    EXPECT_EQ(count(svg, "<title>1tii.pdb "), 4u);
}

}  // namespace
}  // namespace phipsi
