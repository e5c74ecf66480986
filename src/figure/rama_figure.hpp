// The figure of one structure's Ramachandran validation: the SVG writer's
// plain values filled from the residues and the reference tables.
#pragma once
#include <optional>
#include <span>
#include <string>

#include "figure/svg_figure.hpp"
#include "structure/backbone_row.hpp"
#include "validation/evaluated_residue.hpp"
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
// outliers as dots on top, unlabelled (a residue would be named once per
// frame). The summary counts every model's residues.
figure::Figure rama_density_figure(std::string title, std::span<const BackboneRow> rows,
                                   std::optional<RamaClass> only = std::nullopt,
                                   ModifiedResidues modified = ModifiedResidues::skip);

}  // namespace phipsi
