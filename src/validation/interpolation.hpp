// The value of a reference grid between its bin centres.
#pragma once
#include "validation/top8000.hpp"

namespace phipsi {

// The grid's value at (phi, psi) in degrees, interpolated bilinearly between
// the four surrounding bin centres (odd degrees), wrapping across 180. At a
// bin centre it is the bin's value. NaN when an angle is not finite.
double interpolate(RamaGrid grid, double phi, double psi);

// Asks the processor to fetch the grid's memory that interpolate(grid, phi,
// psi) reads, so that a caller may ask a few lookups ahead: the grids are
// larger than the caches, and a lookup is mostly a wait for memory.
void prefetch_interpolation(RamaGrid grid, double phi, double psi);

}  // namespace phipsi
