/*
 * Checks the path from backbone rows to a Ramachandran figure: sorting residues into class panels,
 * scoring them against the reference tables, tracing region contours and placing outlier names.
 * Hand-made rows pin down counts, ids and the choice between dots and density, while files on disk
 * and pseudo-random rows exercise the layout and the SVG text. The expected scores and regions
 * come from interpolating the same tables the panels are built from, so these tests prove
 * agreement with the tables and not the tables themselves. Panels are looked up by the numeric
 * value of their class, which ties the panel order to the enum.
 */
#include "figure/rama_figure.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "support/even_odd.hpp"
#include "support/layout_checks.hpp"

#include "figure/contour.hpp"
#include "structure/read_backbone.hpp"
#include "validation/interpolation.hpp"
#include "validation/top8000.hpp"

namespace phipsi {
namespace {

// Builds a row with both angles set and omega at 180, which puts a PRO in trans-Pro. Fields not
// set here keep their defaults, so tests change model, altloc or the conformer flag afterwards.
BackboneRow residue(const char* name, double phi, double psi, int seqnum = 1, std::string chain = "A")
{
    BackboneRow row;
    row.chain = std::move(chain);
    row.seqnum = seqnum;
    row.resname = name;
    row.phi = phi;
    row.psi = psi;
    row.omega = 180.0;
    return row;
}

// Even-odd counting makes a point inside a hole count as outside, so nested rings need no special
// handling.
bool filled(const std::vector<figure::Ring>& rings, figure::Point p)
{
    return test::even_odd_inside(rings, p);
}

TEST(RamaFigure, EachResidueInItsClassPanelOutliersNamed)
{
    std::vector<BackboneRow> rows{
        residue("ALA", -63, -43, 1),   // General, favoured (helix)
        residue("GLY", 179, 179, 2),   // Glycine, favoured
        residue("PRO", 62, 62, 3),     // trans-Pro: no reference there, an outlier
        residue("VAL", -120, 130, 4),  // Ile/Val
        residue("ALA", -63, -43, 5),
    };
    rows.push_back(residue("ALA", 100, -60, 6));  // General, an outlier: about 2e-5 there
    rows[4].before_proline = true;                // pre-Pro
    // A full copy of residue 1 that differs in altloc, phi and the counted flag. If it were
    // counted, General would hold three markers instead of two.
    BackboneRow second = rows[0];
    second.altloc = 'B';
    second.counted_conformer = false;  // drawn and counted once
    second.phi = 60;
    rows.push_back(second);
    // Starts with a valid psi and then drops it, leaving a row with phi alone that must not appear
    // in any panel.
    BackboneRow no_psi = residue("ALA", -60, 0, 7);
    no_psi.psi.reset();
    rows.push_back(no_psi);

    const figure::Figure f = rama_figure("x.pdb", rows);
    EXPECT_EQ(f.title, "x.pdb");
    ASSERT_EQ(f.panels.size(), 6u);
    const std::vector<std::string> names{"General", "Glycine", "trans-Pro", "cis-Pro", "pre-Pro", "Ile/Val"};
    std::vector<std::size_t> counts;
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(f.panels[k].name, names[k]);
        counts.push_back(f.panels[k].markers.size());
    }
    // Eight rows go in and six markers come out: residues 1 and 6 in General, one each in Glycine,
    // trans-Pro, pre-Pro and Ile/Val, none in cis-Pro. Residue 5 is an ALA, but preceding a
    // proline takes it out of General.
    EXPECT_EQ(counts, (std::vector<std::size_t>{2, 1, 1, 0, 1, 1}));
    EXPECT_EQ(f.summary.outliers, 2);
    EXPECT_EQ(f.summary.favored + f.summary.allowed + f.summary.outliers, 6);
    EXPECT_EQ(f.panels[2].markers[0].evaluation, figure::Evaluation::Outlier);
    EXPECT_EQ(f.panels[2].markers[0].id, "A 3 PRO");
    EXPECT_EQ(f.panels[0].markers[1].id, "A 6 ALA");
    EXPECT_EQ(f.panels[0].markers[0].id, "A 1 ALA");
    // The reference value ranks outliers for naming: the table's own value.
    EXPECT_EQ(f.panels[0].markers[1].score, interpolate(top8000_grid(RamaClass::General), 100, -60));
    EXPECT_EQ(f.panels[0].markers[0].phi, -63);
    EXPECT_EQ(f.panels[0].markers[0].psi, -43);
    // The allowed level depends on the class: cis-Pro uses 0.002 where General uses 0.0005, so one
    // shared constant would fail here.
    EXPECT_EQ(f.panels[3].allowed, 0.002);
    EXPECT_EQ(f.panels[0].allowed, 0.0005);
    EXPECT_EQ(f.panels[1].favored, 0.02);

    // One class: its panel alone; the summary still covers the structure.
    const figure::Figure one = rama_figure("x.pdb", rows, RamaClass::TransPro);
    ASSERT_EQ(one.panels.size(), 1u);
    EXPECT_EQ(one.panels[0].name, "trans-Pro");
    EXPECT_EQ(one.panels[0].markers.size(), 1u);
    // Still two, although the trans-Pro panel holds just one of them; the other is residue 6 in
    // General.
    EXPECT_EQ(one.summary.outliers, 2);

    // From several models an outlier says which one.
    rows[2].model = 2;
    EXPECT_EQ(rama_figure("x.pdb", rows).panels[2].markers[0].id, "A 3 PRO (model 2)");
}

TEST(RamaFigure, PanelGridsAreTheReferenceTablesPhiAcross)
{
    // No rows are needed: the panels carry their reference grids even for an empty structure.
    const figure::Figure f = rama_figure("x.pdb", {});
    for (RamaClass c : rama_classes) {
        const auto& grid = f.panels[static_cast<std::size_t>(c)].grid;
        // Points where the table is far from symmetric in phi and psi.
        for (auto [i, j] : {std::pair{30, 70}, {70, 30}, {58, 68}, {150, 2}, {0, 179}})
            EXPECT_EQ(grid.at(i, j), interpolate(top8000_grid(c), grid.first + 2 * i, grid.first + 2 * j))
                << static_cast<int>(c) << ' ' << i << ' ' << j;
    }
}

TEST(RamaFigure, DrawnRegionsAgreeWithTheEvaluation)
{
    // On bin centres and half way between them along phi, where the contour
    // crosses the edges exactly, the filled area is the evaluation's answer.
    const figure::Figure f = rama_figure("x.pdb", {});
    // These two classes have different allowed levels, so both the thresholds and the tables vary
    // between the runs.
    for (const RamaClass c : {RamaClass::General, RamaClass::CisPro}) {
        const auto& panel = f.panels[static_cast<std::size_t>(c)];
        for (double threshold : {panel.favored, panel.allowed}) {
            const auto rings = figure::trace_contours(panel.grid, threshold);
            int inside = 0;
            for (int j = 0; j < rama_bins; j += 3) {
                for (int i = 0; i < rama_bins; i += 3) {
                    // Bins are 2 degrees wide, so adding 1 lands midway between two centres in
                    // phi. With psi on a centre the point stays on a grid edge, where
                    // interpolation is linear; inside a cell the bilinear surface can bend away
                    // from the straight contour segments.
                    for (double dphi : {0.0, 1.0}) {
                        const double phi = rama_bin_centre(i) + dphi, psi = rama_bin_centre(j);
                        const bool in = interpolate(top8000_grid(c), phi, psi) >= threshold;
                        inside += in;
                        EXPECT_EQ(filled(rings, {phi, psi}), in) << phi << ' ' << psi << " at " << threshold;
                    }
                }
            }
            // Without this, a panel with no region and a table that is low at every sampled point
            // would agree and pass.
            EXPECT_GT(inside, 100);
        }
    }
}

// Every panel of every entry in tests/data, at the default size and at the
// narrowest figure (where names are largest next to the plot): no name
// touches another, covers a dot or leaves its plot, and the names drawn and
// left out add up to the panel's outliers.
TEST(RamaFigure, NamesOfRealEntriesTouchNothing)
{
    std::vector<std::string> entries;
    // The iterator does not descend into subdirectories, so the structures directory is listed by
    // itself.
    for (const auto& dir : {TEST_DATA_DIR, TEST_DATA_DIR "/structures"})
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (e.is_regular_file() &&
                (name.ends_with(".pdb") || name.ends_with(".cif") || name.ends_with(".gz")))
                entries.push_back(e.path().string());
        }
    // Directory order is unspecified; sorting keeps the order of failure messages stable between
    // runs.
    std::sort(entries.begin(), entries.end());
    int outliers = 0, named = 0;
    for (const std::string& path : entries) {
        const BackboneFile file = read_backbone(path, {});
        // An entry that cannot be read is skipped but stays in entries, so the size check at the
        // end counts files found, not files drawn.
        if (!file.error.empty()) continue;
        for (double width : {0.0, 60.0}) {
            figure::Figure f = rama_figure(path, file.rows);
            f.page.width_mm = width;
            const figure::Layout layout = figure::layout_of(f);
            for (std::size_t k = 0; k < f.panels.size(); ++k) {
                const figure::PanelLayout& pl = layout.panels[k];
                EXPECT_EQ(test::label_fault(pl.plot, pl.dots, pl.labels), "")
                    << path << " panel " << k << " at " << width;
                const auto n = std::count_if(
                    f.panels[k].markers.begin(), f.panels[k].markers.end(),
                    [](const figure::Marker& m) { return m.evaluation == figure::Evaluation::Outlier; });
                EXPECT_EQ(static_cast<long>(pl.labels.size()) + pl.unlabelled, n) << path << " panel " << k;
                // Stricter than the sum above, which would also hold if names were dropped: here
                // every outlier must get its name, even at 60 mm.
                EXPECT_EQ(pl.unlabelled, 0) << path << " panel " << k << " at " << width;
                outliers += static_cast<int>(n);
                named += static_cast<int>(pl.labels.size());
            }
        }
    }
    EXPECT_GT(entries.size(), 15u);
    // Each outlier is added once per width, so more than 20 here means at least 11 different ones.
    EXPECT_GT(outliers, 20);
    EXPECT_EQ(named, outliers);
}

TEST(RamaFigure, ThousandResiduesMakeAFewHundredKilobytes)
{
    std::vector<BackboneRow> rows;
    // A fixed seed gives the same thousand residues on each run, so the size limit does not depend
    // on chance.
    std::uint32_t seed = 7;
    const char* names[] = {"ALA", "GLY", "PRO", "VAL", "LEU", "SER"};
    for (int k = 0; k < 1000; ++k) {
        seed = seed * 1664525u + 1013904223u;
        // The remainder 0..3599 divided by 10.0 gives 0.0 to 359.9, hence angles from -180 to
        // 179.9 in tenths. The shift discards the low bits, which repeat quickly in this kind of
        // generator.
        const double phi = -180 + (seed >> 8) % 3600 / 10.0;
        seed = seed * 1664525u + 1013904223u;
        const double psi = -180 + (seed >> 8) % 3600 / 10.0;
        rows.push_back(residue(names[k % 6], phi, psi, k, "A"));
    }
    const std::string svg = figure::render_svg(rama_figure("x.pdb", rows));
    EXPECT_LT(svg.size(), 300'000u);
    // The whole figure is built and rendered again, so any dependence on unordered iteration or
    // leftover state would show up as a difference.
    EXPECT_EQ(svg, figure::render_svg(rama_figure("x.pdb", rows)));
}

TEST(RamaFigure, DensityForSeveralModelsOrMoreResiduesThanDotsCanShow)
{
    const auto helix = [](std::size_t n, int models) {
        std::vector<BackboneRow> rows;
        for (std::size_t k = 0; k < n; ++k) {
            rows.push_back(residue("ALA", -63, -43, static_cast<int>(k)));
            // Deals the rows out to the models in turn: with two models, k = 0 goes to model 1 and
            // k = 1 to model 2.
            rows.back().model = 1 + static_cast<int>(k) % models;
        }
        return rows;
    };
    const struct {
        std::vector<BackboneRow> rows;
        bool density;
    } cases[] = {
        {{}, false},
        {helix(10, 1), false},
        {helix(2, 2), true},  // two models, however few residues
        {helix(density_above_residues, 1), false},
        {helix(density_above_residues + 1, 1), true},
    };
    // The limit itself still draws dots; one residue more switches to density.
    for (const auto& c : cases) EXPECT_EQ(draws_density(c.rows), c.density) << c.rows.size();
    // Rows without both angles or of a second conformer are not drawn, so
    // they do not count.
    std::vector<BackboneRow> rows = helix(density_above_residues, 1);
    // The rows already stand exactly at the limit, so counting either extra row would tip the
    // answer to density.
    rows.push_back(residue("ALA", -63, -43));
    rows.back().psi.reset();
    rows.push_back(residue("ALA", -63, -43));
    rows.back().counted_conformer = false;
    EXPECT_FALSE(draws_density(rows));
}

TEST(RamaFigure, InputsGatheredAreOneHistogramTheirOutliersNamedWithTheirFile)
{
    const std::vector<BackboneRow> a{residue("ALA", -63, -43, 1), residue("ALA", 100, -60, 2)};
    const std::vector<BackboneRow> b{residue("ALA", -63, -43, 7), residue("GLY", 179, 179, 8)};
    std::vector<RamaPoint> points = rama_points(a, ModifiedResidues::skip, true, "a.pdb");
    const std::vector<RamaPoint> more = rama_points(b, ModifiedResidues::skip, true, "b.pdb");
    points.insert(points.end(), more.begin(), more.end());
    const figure::Figure fig = rama_points_figure("2 files", points, std::nullopt, true);
    const figure::Panel& general = fig.panels[static_cast<std::size_t>(RamaClass::General)];
    // Two helix residues and the outlier from the first file: an outlier is part of the histogram
    // as well as being a marker.
    EXPECT_EQ(general.density.total(), 3);
    EXPECT_EQ(general.density.max(), 2);  // the helix of both files in one bin
    // With density on, the favoured residues get no marker of their own; the outlier alone keeps
    // one.
    ASSERT_EQ(general.markers.size(), 1u);
    EXPECT_EQ(general.markers[0].id, "a.pdb A 2 ALA");
    EXPECT_EQ(fig.panels[static_cast<std::size_t>(RamaClass::Glycine)].density.total(), 1);
    // The summary spans both files and all classes: three General residues and one Glycine.
    EXPECT_EQ(fig.summary.favored + fig.summary.allowed + fig.summary.outliers, 4);
    EXPECT_EQ(fig.summary.outliers, 1);
    // Without density every residue is a named dot, as rama_figure draws it.
    EXPECT_EQ(figure::render_svg(rama_points_figure("a", rama_points(a, ModifiedResidues::skip, false),
                                                    std::nullopt, false)),
              figure::render_svg(rama_figure("a", a)));
}

}  // namespace
}  // namespace phipsi
