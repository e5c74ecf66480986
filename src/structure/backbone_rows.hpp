// The backbone rows of a structure: one per residue with N, CA and C, per
// conformer, per model, with phi, psi and omega across real peptide bonds.
#pragma once
#include <vector>

#include <gemmi/model.hpp>

#include "structure/backbone_row.hpp"
#include "structure/selection.hpp"

namespace phipsi {

std::vector<BackboneRow> backbone_rows(const gemmi::Structure& st, const Selection& selection);

// Whether any residue of any model has N, CA and C (tells "no amino acids in
// this file" from "nothing matched the selection").
bool has_backbone(const gemmi::Structure& st);

}  // namespace phipsi
