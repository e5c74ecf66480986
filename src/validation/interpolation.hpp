// The value of a reference grid between its bin centres.
#pragma once
#include "validation/top8000.hpp"

namespace phipsi {

// The grid's value at (phi, psi) in degrees, interpolated bilinearly between
// the four surrounding bin centres (odd degrees), wrapping across 180. At a
// bin centre it is the bin's value. NaN when an angle is not finite.
double interpolate(RamaGrid grid, double phi, double psi);

}  // namespace phipsi
