// Contour lines of a periodic grid at one threshold, by marching squares with
// linear interpolation along the cell edges. Between four samples the grid is
// read as the bilinear surface through them, so the crossings on the edges are
// exact and a saddle cell is split the way the surface's centre value says.
#pragma once
#include <vector>

#include "figure/periodic_grid.hpp"

namespace phipsi::figure {

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A closed polygon: the last point joins the first.
using Ring = std::vector<Point>;

// The boundaries of the region where the value is at least the threshold,
// over one period of the grid, [first - step/2, first + (n - 1/2) step] on both
// axes, and a little beyond it. The grid is unrolled one sample past each side
// of that square (taking the samples from the opposite side) and closed by a
// frame of samples below any threshold, so every ring is closed, rings never
// cross, and filling them by the even-odd rule gives the region exactly inside
// the square, holes included; outside it, clip. Each ring runs with the region
// on its left (counter-clockwise around a region, clockwise around a hole,
// y upwards). The order of rings and of their points is a function of the
// grid alone.
std::vector<Ring> trace_contours(const PeriodicGrid& grid, double threshold);

}  // namespace phipsi::figure
