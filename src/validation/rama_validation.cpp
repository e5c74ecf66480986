/*
 * Chains the steps of a residue's validation: filter the row, choose its class, interpolate in
 * that class's grid, judge the value. The prefetch takes the same path as far as the grid address.
 */
#include "validation/rama_validation.hpp"

#include <cmath>

#include "validation/interpolation.hpp"

namespace phipsi {

std::optional<RamaValidation> validate_rama(const BackboneRow& row, TablePrecision precision,
                                            ModifiedResidues modified)
{
    if (!row.phi || !row.psi || !std::isfinite(*row.phi) || !std::isfinite(*row.psi)) return std::nullopt;
    if (!is_evaluated(row, modified)) return std::nullopt;
    return validate_rama(classify(row, class_resname(row, modified)), *row.phi, *row.psi, precision);
}

void prefetch_rama(const BackboneRow& row, TablePrecision precision, ModifiedResidues modified)
{
    // Angles that are not finite need no test here, since prefetch_interpolation returns on them.
    if (!row.phi || !row.psi || !is_evaluated(row, modified)) return;
    // Class and precision must be chosen as in validate_rama, or another grid's memory is fetched.
    prefetch_interpolation(top8000_grid(classify(row, class_resname(row, modified)), precision), *row.phi,
                           *row.psi);
}

RamaValidation validate_rama(RamaClass c, double phi, double psi, TablePrecision precision)
{
    const double value = interpolate(top8000_grid(c, precision), phi, psi);
    return RamaValidation{c, value, evaluate(c, value)};
}

}  // namespace phipsi
