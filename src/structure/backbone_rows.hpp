// The backbone rows of a structure: one per residue with N, CA and C, per
// conformer, per model, with phi, psi and omega across real peptide bonds.
#pragma once
#include <vector>

#include <gemmi/model.hpp>

#include "structure/backbone_row.hpp"
#include "structure/selection.hpp"

namespace phipsi {

std::vector<BackboneRow> backbone_rows(const gemmi::Structure& st, const Selection& selection);

// The rows of one chain of model `model` (its number), appended: what
// backbone_rows gives for that chain, for a reader that has one chain at a
// time. The model and the chain are the caller's to select.
void append_chain_rows(const gemmi::Chain& chain, int model, const Selection& selection,
                       std::vector<BackboneRow>& rows);

// Whether any residue of any model has N, CA and C (tells "no amino acids in
// this file" from "nothing matched the selection").
bool has_backbone(const gemmi::Structure& st);
bool has_backbone(const gemmi::Chain& chain);

}  // namespace phipsi
