// How often each region of a panel is visited, for figures of many models
// or frames where one dot per residue would bury the plot: a histogram of 2 x
// 2 degree bins, drawn with a logarithmic colour scale so that a region
// visited once still shows beside one visited ten thousand times.
#pragma once
#include <string>
#include <vector>

#include "figure/plot_area.hpp"

namespace phipsi::figure {

inline constexpr int density_bins = 180;

struct Density {
    // Empty, or density_bins squared counts: counts[j * density_bins + i] is
    // the bin of phi from -180 + 2i, psi from -180 + 2j (180 goes to the
    // last bin).
    std::vector<long> counts;

    void add(double phi, double psi);
    bool empty() const { return counts.empty(); }
    long max() const;
    long total() const;
};

// The panel's bins as filled rectangles, equal neighbours in a row merged;
// `max` is the count at the top of the scale (the whole figure's largest).
std::string density_cells(const Density& density, const PlotArea& area, long max);

// The colour scale as a bar from the rarest (left) to the busiest, its top
// left corner at (x, y).
std::string density_bar(double x, double y, double width, double height);

}  // namespace phipsi::figure
