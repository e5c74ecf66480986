/*
 * Rings arrive in angle coordinates and leave as one string of SVG subpaths. Each ring is tested
 * against the square, rounded to whole tenths of a page unit, thinned of points that add nothing,
 * and then written. Comparisons after the rounding are on integers and therefore exact.
 */
#include "figure/contour_path.hpp"

#include <algorithm>
#include <utility>

#include "figure/decimal.hpp"

namespace phipsi::figure {
namespace {

// Compares bounding boxes only, so a ring may pass and still miss the square. The ring must not be
// empty, since the extremes are dereferenced; contour_path checks that first.
bool reaches_into(const Ring& ring, const PlotArea& area)
{
    const auto [xlo, xhi] =
        std::minmax_element(ring.begin(), ring.end(), [](Point a, Point b) { return a.x < b.x; });
    const auto [ylo, yhi] =
        std::minmax_element(ring.begin(), ring.end(), [](Point a, Point b) { return a.y < b.y; });
    return xlo->x < area.hi && xhi->x > area.lo && ylo->y < area.hi && yhi->y > area.lo;
}

using Tenths = std::pair<long long, long long>;

// b lies on the way from a to c, so that dropping it changes nothing drawn.
bool straight_on(Tenths a, Tenths b, Tenths c)
{
    const long long ux = b.first - a.first, uy = b.second - a.second;
    const long long vx = c.first - b.first, vy = c.second - b.second;
    // A zero cross product means one line, a positive dot product the same direction. From (0,0)
    // by (10,0) to (25,0) the products are 0 and 150, so the middle point goes; back to (5,0)
    // gives -50 and the spike stays.
    return ux * vy == uy * vx && ux * vx + uy * vy > 0;
}

}  // namespace

std::string contour_path(const std::vector<Ring>& rings, const PlotArea& area)
{
    std::string d;
    std::vector<Tenths> page;
    for (const Ring& ring : rings) {
        if (ring.empty() || !reaches_into(ring, area)) continue;
        // Relative steps between points rounded once keep every point exactly
        // where its own rounding puts it, with no drift along the ring.
        page.clear();
        for (const Point& p : ring) {
            const Tenths q{to_tenths(area.x(p.x)), to_tenths(area.y(p.y))};
            if (!page.empty() && page.back() == q) continue;
            if (page.size() >= 2 && straight_on(page[page.size() - 2], page.back(), q))
                page.back() = q;
            else
                page.push_back(q);
        }
        while (page.size() > 1 && page.back() == page.front()) page.pop_back();
        // The loop above never compares across the seam between the last and first points, so both
        // ends are tested here.
        if (page.size() >= 3 && straight_on(page[page.size() - 2], page.back(), page.front()))
            page.pop_back();
        if (page.size() >= 3 && straight_on(page.back(), page[0], page[1])) page.erase(page.begin());
        if (page.size() < 3) continue;
        d += d.empty() ? "M" : " M";
        d += tenths(page[0].first) + ' ' + tenths(page[0].second) + 'l';
        for (std::size_t k = 1; k < page.size(); ++k) {
            if (k > 1) d += ' ';
            d +=
                tenths(page[k].first - page[k - 1].first) + ' ' + tenths(page[k].second - page[k - 1].second);
        }
        // The closing edge comes from z, so no step back to the start is written.
        d += 'z';
    }
    return d;
}

}  // namespace phipsi::figure
