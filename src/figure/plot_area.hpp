// Where one panel's square of angles lies on the page: phi to the right, psi
// upwards, as a Ramachandran plot is read, while page coordinates grow
// downwards.
#pragma once

namespace phipsi::figure {

struct PlotArea {
    double left = 0, top = 0;  // page position of the corner (lo, hi)
    double scale = 1;          // page units per degree
    double lo = -180, hi = 180;

    double x(double phi) const { return left + (phi - lo) * scale; }
    double y(double psi) const { return top + (hi - psi) * scale; }
    double size() const { return (hi - lo) * scale; }
};

}  // namespace phipsi::figure
