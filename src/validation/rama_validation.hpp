// The Ramachandran validation of one residue: its class, its reference value
// at its (phi, psi), and the verdict.
#pragma once
#include <optional>

#include "structure/backbone_row.hpp"
#include "validation/evaluated_residue.hpp"
#include "validation/evaluation.hpp"
#include "validation/rama_class.hpp"
#include "validation/top8000.hpp"

namespace phipsi {

struct RamaValidation {
    RamaClass rama_class;
    double value;  // interpolated grid value, a fraction
    Evaluation evaluation;

    double score_percent() const { return value * 100.0; }
};

// Nothing when phi or psi is undefined, or when the row is not evaluated
// (evaluated_residue.hpp). `precision` SixDigits reproduces phenix.ramalyze's
// numbers exactly; the default uses the published values.
std::optional<RamaValidation> validate_rama(const BackboneRow& row,
                                            TablePrecision precision = TablePrecision::Published,
                                            ModifiedResidues modified = ModifiedResidues::skip);
// Fetches ahead the grid memory validate_rama will read for the row.
void prefetch_rama(const BackboneRow& row, TablePrecision precision = TablePrecision::Published,
                   ModifiedResidues modified = ModifiedResidues::skip);

// The same for a residue whose class is already known and whose finite
// angles are given: for callers that validate one residue in many frames
// and so decide once whether it is evaluated.
RamaValidation validate_rama(RamaClass c, double phi, double psi,
                             TablePrecision precision = TablePrecision::Published);

}  // namespace phipsi
