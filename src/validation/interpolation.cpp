#include "validation/interpolation.hpp"

#include <cmath>

namespace phipsi {

namespace {

// The odd-degree centre at or below `angle` and its bin, the bin above
// wrapping past 179 to -179.
struct Bracket {
    double low_centre;
    int low_bin;
    int high_bin;
};

Bracket bracket(double angle)
{
    const double low = 2.0 * std::floor((angle + 1.0) / 2.0) - 1.0;
    int bin = static_cast<int>((low + 179.0) / 2.0);
    if (bin < 0) bin += rama_bins;
    return {low, bin, (bin + 1) % rama_bins};
}

// Written as phenix.ramalyze's interpolation writes it, so both give the same
// double for the same table values.
double between(double x, double x1, double y1, double y2) { return y1 + (y2 - y1) * (x - x1) / 2.0; }

}  // namespace

double interpolate(RamaGrid grid, double phi, double psi)
{
    if (!std::isfinite(phi) || !std::isfinite(psi)) return std::nan("");
    // Into [-180, 180]. remainder leaves an angle already there as it is,
    // which dihedrals always are, and costs as much as the lookup itself.
    if (std::fabs(phi) > 180.0) phi = std::remainder(phi, 360.0);
    if (std::fabs(psi) > 180.0) psi = std::remainder(psi, 360.0);
    const Bracket x = bracket(phi);
    const Bracket y = bracket(psi);
    const auto at = [grid](int i, int j) { return grid[static_cast<std::size_t>(i * rama_bins + j)]; };
    const double low_psi = between(phi, x.low_centre, at(x.low_bin, y.low_bin), at(x.high_bin, y.low_bin));
    const double high_psi = between(phi, x.low_centre, at(x.low_bin, y.high_bin), at(x.high_bin, y.high_bin));
    return between(psi, y.low_centre, low_psi, high_psi);
}

void prefetch_interpolation(RamaGrid grid, double phi, double psi)
{
    if (!(std::fabs(phi) <= 180.0) || !(std::fabs(psi) <= 180.0)) return;
    const Bracket x = bracket(phi);
    const int y = bracket(psi).low_bin;
    // The two rows of bins it reads; a row's two bins are side by side.
    __builtin_prefetch(&grid[static_cast<std::size_t>(x.low_bin * rama_bins + y)]);
    __builtin_prefetch(&grid[static_cast<std::size_t>(x.high_bin * rama_bins + y)]);
}

}  // namespace phipsi
