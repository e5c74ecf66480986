// The figure of one structure's Ramachandran validation: the SVG writer's
// plain values filled from the residues and the reference tables.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figure/svg_figure.hpp"
#include "structure/backbone_row.hpp"
#include "validation/evaluated_residue.hpp"
#include "validation/evaluation.hpp"
#include "validation/rama_class.hpp"

namespace phipsi {

// Six panels, or the one of `only`. Each residue with phi and psi (first
// conformers only, as the summary counts them) is a marker in its class's
// panel with its residue id (and model number when the rows come from
// several models) and its reference value.
figure::Figure rama_figure(std::string title, std::span<const BackboneRow> rows,
                           std::optional<RamaClass> only = std::nullopt,
                           ModifiedResidues modified = ModifiedResidues::skip);

// The same panels for many models or frames: each panel shows how often each
// region is visited (figure::Density) instead of a dot per residue, with the
// outliers as dots on top, named as the labels allow. The summary counts
// every model's residues.
figure::Figure rama_density_figure(std::string title, std::span<const BackboneRow> rows,
                                   std::optional<RamaClass> only = std::nullopt,
                                   ModifiedResidues modified = ModifiedResidues::skip);

// Above this many residues of one model a figure is drawn as density: the
// dots of the helix and strand regions then cover each other, so that a dot
// no longer tells one residue from many.
inline constexpr std::size_t density_above_residues = 5000;

// Whether the rows' figure is drawn as density: they come from several
// models, or they count more than density_above_residues residues.
bool draws_density(std::span<const BackboneRow> rows);

// One evaluated residue as a figure places it: what one input gives a figure
// drawn of many.
struct RamaPoint {
    RamaClass rama_class;
    double phi = 0, psi = 0;
    Evaluation evaluation = Evaluation::Favored;
    double value = 0;  // the reference value there
    std::string id;    // empty for the residues a density figure does not name
};

// The residues the summary counts, in the rows' order; `source`, when not
// empty, goes before each id (the file a residue comes from). With
// `density` only the outliers are named.
std::vector<RamaPoint> rama_points(std::span<const BackboneRow> rows, ModifiedResidues modified, bool density,
                                   std::string_view source = {});

// The figure of residues gathered from any number of inputs.
figure::Figure rama_points_figure(std::string title, std::span<const RamaPoint> points,
                                  std::optional<RamaClass> only, bool density);

// The same built input by input, so that a survey of any size keeps only its
// histogram and its outliers: the empty panels, then each input's points
// added to them and to the summary.
figure::Figure rama_panels(std::string title, std::optional<RamaClass> only);
void add_rama_points(figure::Figure& figure, std::span<const RamaPoint> points, std::optional<RamaClass> only,
                     bool density);

}  // namespace phipsi
