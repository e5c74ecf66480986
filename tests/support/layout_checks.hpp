// Test support: what a placement of names must never do, checked on the
// geometry the renderer used.
#pragma once
#include <cmath>
#include <span>
#include <string>

#include "figure/label_placement.hpp"
#include "figure/svg_figure.hpp"

namespace phipsi::test {

inline std::string show(const figure::Box& b)
{
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "[" + a temporary.
    std::string s = "[";
    s += std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.width) + " x ";
    s += std::to_string(b.height) + "]";
    return s;
}

inline bool within(const figure::Box& inner, const figure::Box& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The first fault of a panel's labels: two boxes that touch, a box over a
// dot's disc, a box outside the plot. Empty when there is none.
inline std::string label_fault(const figure::Box& plot, std::span<const figure::Dot> dots,
                               std::span<const figure::Box> labels)
{
    for (std::size_t a = 0; a < labels.size(); ++a) {
        if (!within(labels[a], plot)) return "label " + show(labels[a]) + " outside the plot " + show(plot);
        for (std::size_t b = a + 1; b < labels.size(); ++b)
            if (figure::overlap(labels[a], labels[b]))
                return "labels " + show(labels[a]) + " and " + show(labels[b]);
        for (const figure::Dot& d : dots) {
            const double dx = std::max({labels[a].x - d.x, 0.0, d.x - labels[a].x - labels[a].width});
            const double dy = std::max({labels[a].y - d.y, 0.0, d.y - labels[a].y - labels[a].height});
            if (std::hypot(dx, dy) < d.radius)
                return "label " + show(labels[a]) + " over the dot at " + std::to_string(d.x) + ", " +
                       std::to_string(d.y);
        }
    }
    return {};
}

}  // namespace phipsi::test
