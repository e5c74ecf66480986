#include "figure/rama_figure.hpp"

#include <algorithm>
#include <vector>

#include "validation/evaluation.hpp"
#include "validation/rama_validation.hpp"
#include "validation/tally.hpp"
#include "validation/top8000.hpp"

namespace phipsi {
namespace {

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

std::string residue_id(const BackboneRow& row, bool with_model)
{
    std::string id = row.chain + ' ' + std::to_string(row.seqnum);
    if (row.icode != ' ') id += row.icode;
    id += ' ' + row.resname;
    if (with_model) id += " (model " + std::to_string(row.model) + ')';
    return id;
}

figure::Figure figure_of(std::string title, std::span<const BackboneRow> rows, std::optional<RamaClass> only,
                         ModifiedResidues modified, bool density)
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
    const bool several_models = std::any_of(
        rows.begin(), rows.end(), [&](const BackboneRow& r) { return r.model != rows.front().model; });
    std::vector<Evaluation> counted;
    for (const BackboneRow& row : rows) {
        if (!row.counted_conformer) continue;
        const std::optional<RamaValidation> v = validate_rama(row, TablePrecision::Published, modified);
        if (!v) continue;
        counted.push_back(v->evaluation);
        if (only && *only != v->rama_class) continue;
        figure::Panel& panel = fig.panels[only ? 0 : static_cast<std::size_t>(v->rama_class)];
        const figure::Marker marker{*row.phi, *row.psi, evaluation(v->evaluation),
                                    residue_id(row, several_models), v->value};
        if (!density)
            panel.markers.push_back(marker);
        else {
            panel.density.add(*row.phi, *row.psi);
            if (v->evaluation == Evaluation::Outlier) panel.markers.push_back(marker);
        }
    }
    const Tally t = tally(counted);
    fig.summary = {t.favored, t.allowed, t.outliers};
    return fig;
}

}  // namespace

figure::Figure rama_figure(std::string title, std::span<const BackboneRow> rows,
                           std::optional<RamaClass> only, ModifiedResidues modified)
{
    return figure_of(std::move(title), rows, only, modified, false);
}

figure::Figure rama_density_figure(std::string title, std::span<const BackboneRow> rows,
                                   std::optional<RamaClass> only, ModifiedResidues modified)
{
    return figure_of(std::move(title), rows, only, modified, true);
}

}  // namespace phipsi
