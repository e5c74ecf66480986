// Test support: whether a point lies in the area that contour rings fill by
// the even-odd rule, as the figure fills them.
#pragma once
#include <vector>

#include "figure/contour.hpp"

namespace phipsi::test {

inline bool even_odd_inside(const std::vector<figure::Ring>& rings, figure::Point p)
{
    bool inside = false;
    for (const auto& r : rings)
        for (std::size_t k = 0, m = r.size() - 1; k < r.size(); m = k++)
            if ((r[k].y > p.y) != (r[m].y > p.y) &&
                p.x < (r[m].x - r[k].x) * (p.y - r[k].y) / (r[m].y - r[k].y) + r[k].x)
                inside = !inside;
    return inside;
}

}  // namespace phipsi::test
