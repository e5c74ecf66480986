/*
 * Scores backbone rows against the reference tables and fills in the plain values the SVG writer
 * draws. Rows become RamaPoints, empty panels are built from the tables, and the points are then
 * sorted into the panels and tallied into the summary. The one-call figures and a survey that adds
 * one input after another go through the same steps. The `only` and `density` given to the
 * separate steps must agree, because they decide which panels exist and which points carry an id.
 */
#include "figure/rama_figure.hpp"

#include <algorithm>
#include <vector>

#include "validation/rama_validation.hpp"
#include "validation/tally.hpp"
#include "validation/top8000.hpp"

namespace phipsi {
namespace {

// Swaps the two indices: phi bin 1, psi bin 2 is read at rama_bins + 2 and written at 2 *
// rama_bins + 1. A plain copy would mirror the regions about the plot's diagonal.
figure::PeriodicGrid periodic(RamaGrid grid)
{
    // The tables run by phi, then psi; the contour grid by psi, then phi.
    figure::PeriodicGrid g{rama_bins, rama_bin_centre(0), 2.0, std::vector<double>(grid.size())};
    for (int i = 0; i < rama_bins; ++i)
        for (int j = 0; j < rama_bins; ++j)
            g.values[static_cast<std::size_t>(j * rama_bins + i)] =
                grid[static_cast<std::size_t>(i * rama_bins + j)];
    return g;
}

figure::Evaluation evaluation(Evaluation e)
{
    switch (e) {
    case Evaluation::Favored: return figure::Evaluation::Favored;
    case Evaluation::Allowed: return figure::Evaluation::Allowed;
    case Evaluation::Outlier: break;
    }
    return figure::Evaluation::Outlier;
}

// Chain A, number 52, insertion code B and SER in model 2 give "A 52B SER (model 2)"; a blank
// insertion code adds nothing.
std::string residue_id(const BackboneRow& row, bool with_model, std::string_view source)
{
    std::string id;
    if (!source.empty()) (id += source) += ' ';
    id += row.chain + ' ' + std::to_string(row.seqnum);
    if (row.icode != ' ') id += row.icode;
    id += ' ' + row.resname;
    if (with_model) id += " (model " + std::to_string(row.model) + ')';
    return id;
}

bool several_models(std::span<const BackboneRow> rows)
{
    // An empty span is fine here: front() is read inside the lambda, which then never runs.
    return std::any_of(rows.begin(), rows.end(),
                       [&](const BackboneRow& r) { return r.model != rows.front().model; });
}

}  // namespace

bool draws_density(std::span<const BackboneRow> rows)
{
    if (several_models(rows)) return true;
    const auto drawn = std::count_if(
        rows.begin(), rows.end(), [](const BackboneRow& r) { return r.counted_conformer && r.phi && r.psi; });
    // Strictly above the limit: 5000 residues are still drawn as dots, 5001 as density.
    return static_cast<std::size_t>(drawn) > density_above_residues;
}

std::vector<RamaPoint> rama_points(std::span<const BackboneRow> rows, ModifiedResidues modified, bool density,
                                   std::string_view source)
{
    const bool with_model = several_models(rows);
    std::vector<RamaPoint> points;
    for (const BackboneRow& row : rows) {
        if (!row.counted_conformer) continue;
        const std::optional<RamaValidation> v = validate_rama(row, TablePrecision::Published, modified);
        if (!v) continue;
        // Reading phi and psi unchecked relies on validate_rama giving a result just for rows that
        // have both.
        points.push_back({v->rama_class, *row.phi, *row.psi, v->evaluation, v->value, {}});
        if (!density || v->evaluation == Evaluation::Outlier)
            points.back().id = residue_id(row, with_model, source);
    }
    return points;
}

figure::Figure rama_panels(std::string title, std::optional<RamaClass> only)
{
    figure::Figure fig;
    fig.title = std::move(title);
    fig.credit = "Regions: Top8000 reference data, Richardson Laboratory, Duke University (CC BY 4.0); "
                 "Williams et al. (2018) Protein Science 27:293-315";
    for (RamaClass c : rama_classes) {
        if (only && *only != c) continue;
        const RamaThresholds t = rama_thresholds(c);
        fig.panels.push_back(
            {std::string(rama_class_name(c)), periodic(top8000_grid(c)), t.favored, t.allowed, {}});
    }
    return fig;
}

void add_rama_points(figure::Figure& fig, std::span<const RamaPoint> points, std::optional<RamaClass> only,
                     bool density)
{
    std::vector<Evaluation> counted;
    counted.reserve(points.size());
    for (const RamaPoint& p : points) {
        // Counted before the class filter, so a figure of one class still sums up the residues of
        // the other classes.
        counted.push_back(p.evaluation);
        if (only && *only != p.rama_class) continue;
        // A single-class figure has its one panel at index 0; otherwise the enum value is the
        // index, so rama_classes must list the classes in enum order.
        figure::Panel& panel = fig.panels[only ? 0 : static_cast<std::size_t>(p.rama_class)];
        if (density) panel.density.add(p.phi, p.psi);
        if (!density || p.evaluation == Evaluation::Outlier)
            panel.markers.push_back({p.phi, p.psi, evaluation(p.evaluation), p.id, p.value});
    }
    const Tally t = tally(counted);
    fig.summary.favored += t.favored;
    fig.summary.allowed += t.allowed;
    fig.summary.outliers += t.outliers;
}

figure::Figure rama_points_figure(std::string title, std::span<const RamaPoint> points,
                                  std::optional<RamaClass> only, bool density)
{
    figure::Figure fig = rama_panels(std::move(title), only);
    add_rama_points(fig, points, only, density);
    return fig;
}

figure::Figure rama_figure(std::string title, std::span<const BackboneRow> rows,
                           std::optional<RamaClass> only, ModifiedResidues modified)
{
    return rama_points_figure(std::move(title), rama_points(rows, modified, false), only, false);
}

figure::Figure rama_density_figure(std::string title, std::span<const BackboneRow> rows,
                                   std::optional<RamaClass> only, ModifiedResidues modified)
{
    return rama_points_figure(std::move(title), rama_points(rows, modified, true), only, true);
}

}  // namespace phipsi
