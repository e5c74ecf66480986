// Contour rings as the data of one SVG path element.
#pragma once
#include <string>
#include <vector>

#include "figure/contour.hpp"
#include "figure/plot_area.hpp"

namespace phipsi::figure {

// One subpath per ring that reaches into the area's square, in page
// coordinates to a tenth of a unit, relative after the first point ("M x y l
// dx dy ... z"). Rings that rounding shrinks to fewer than three points are
// left out. Filled with fill-rule="evenodd" and clipped to the square, the
// path draws the region the rings bound.
std::string contour_path(const std::vector<Ring>& rings, const PlotArea& area);

}  // namespace phipsi::figure
