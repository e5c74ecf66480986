/*
 * Names are placed one at a time in order of priority, and a placed name is never moved again. For
 * each, a fixed list of candidate boxes is tried from near to far, and the first that stays inside
 * the square and clear of the dots, earlier names and earlier leader lines is taken. A grid index
 * over the dots keeps the dot test cheap. Names beyond the limit, or for which no candidate fits,
 * are only counted.
 */
#include "figure/label_placement.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

#include "figure/text_width.hpp"

namespace phipsi::figure {
namespace {

// Room kept between a name and anything else.
constexpr double clearance = 1.0;

// The dots by cells of the square, so that a box asks only the dots near it.
class DotIndex {
public:
    // Lists each dot in every cell that its bounding square touches. The index keeps a view of the
    // requests, not a copy, so they must outlive it.
    DotIndex(std::span<const LabelRequest> dots, double square)
        : dots_(dots), cells_(cells_across * cells_across), cell_(square / cells_across)
    {
        for (std::size_t k = 0; k < dots.size(); ++k) {
            const Box b{dots[k].x - dots[k].radius, dots[k].y - dots[k].radius, 2 * dots[k].radius,
                        2 * dots[k].radius};
            for_cells(b, [&](std::size_t cell) { cells_[cell].push_back(k); });
        }
    }

    // Whether a dot's disc comes within `gap` of the box.
    bool hits(const Box& box, double gap) const
    {
        bool hit = false;
        // Only the cell lookup uses the widened box; the distance below is measured from the
        // original one. A dot listed in several cells may be tested repeatedly, which does not
        // change the answer.
        const Box wide{box.x - gap, box.y - gap, box.width + 2 * gap, box.height + 2 * gap};
        for_cells(wide, [&](std::size_t cell) {
            for (std::size_t k : cells_[cell]) {
                const LabelRequest& d = dots_[k];
                // Zero when the centre lies within the box's extent on this axis, otherwise the
                // distance to the nearer side. For a box from 10 to 30 and a dot at 34 it is 4.
                const double dx = std::max({box.x - d.x, 0.0, d.x - (box.x + box.width)});
                const double dy = std::max({box.y - d.y, 0.0, d.y - (box.y + box.height)});
                if (dx * dx + dy * dy < (d.radius + gap) * (d.radius + gap)) hit = true;
            }
        });
        return hit;
    }

private:
    static constexpr int cells_across = 36;

    template <class Visit>
    void for_cells(const Box& b, Visit visit) const
    {
        const auto cell = [&](double v) {
            // Positions outside the square go to the border cells, for dots and boxes alike, so
            // neither indexes out of range.
            return std::clamp(static_cast<int>(std::floor(v / cell_)), 0, cells_across - 1);
        };
        for (int j = cell(b.y); j <= cell(b.y + b.height); ++j)
            for (int i = cell(b.x); i <= cell(b.x + b.width); ++i)
                visit(static_cast<std::size_t>(j * cells_across + i));
    }

    std::span<const LabelRequest> dots_;
    std::vector<std::vector<std::size_t>> cells_;
    double cell_ = 10;
};

struct Segment {
    double x0, y0, x1, y1;
};

// Liang-Barsky: whether the segment passes through the box.
bool crosses(const Segment& s, const Box& b)
{
    // t0 to t1 is the part of the segment still inside all sides handled so far.
    double t0 = 0, t1 = 1;
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    // Each pair states one side as p * t <= q, with t running from 0 to 1 along the segment.
    const std::array<std::pair<double, double>, 4> sides{
        {{-dx, s.x0 - b.x}, {dx, b.x + b.width - s.x0}, {-dy, s.y0 - b.y}, {dy, b.y + b.height - s.y0}}};
    for (auto [p, q] : sides) {
        // The segment is parallel to this side: it is either wholly outside (q < 0) or not limited
        // by it.
        if (p == 0) {
            if (q < 0) return false;
            continue;
        }
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // The comparison is strict, so a segment that only touches the box counts as crossing it.
        if (t0 > t1) return false;
    }
    return true;
}

// The point of the box nearest to (x, y).
std::pair<double, double> nearest(const Box& b, double x, double y)
{
    return {std::clamp(x, b.x, b.x + b.width), std::clamp(y, b.y, b.y + b.height)};
}

struct Candidate {
    Box box;
    bool leader;
};

// Next to the dot first (right, left, above and below, the corners), then
// out along sixteen directions at growing distances. A box that would cross
// the square's edge is slid back inside it, as a name wider than the room
// beside its dot would otherwise never find a place.
std::vector<Candidate> candidates(const LabelRequest& d, double w, double h, double size, double square)
{
    std::vector<Box> boxes;
    // Distance from the dot's centre to a box beside it: radius 2 and size 8 give 4.
    const double g = d.radius + 0.25 * size;
    const double cy = d.y - h / 2;
    boxes.push_back({d.x + g, cy, w, h});
    boxes.push_back({d.x - g - w, cy, w, h});
    boxes.push_back({d.x + 0.5 * g, d.y - g - h, w, h});
    boxes.push_back({d.x - 0.5 * g - w, d.y - g - h, w, h});
    boxes.push_back({d.x + 0.5 * g, d.y + g, w, h});
    boxes.push_back({d.x - 0.5 * g - w, d.y + g, w, h});
    boxes.push_back({d.x - w / 2, d.y - g - h, w, h});
    boxes.push_back({d.x - w / 2, d.y + g, w, h});
    // Degrees, with y growing downwards, so 315 points to the upper right. The order is the order
    // of preference at each distance.
    constexpr std::array<int, 16> directions{0,   180, 315, 225, 45, 135, 270, 90,
                                             338, 203, 293, 248, 23, 158, 68,  113};
    for (double reach : {1.5, 2.5, 4.0, 6.0, 9.0, 13.0}) {
        for (int degrees : directions) {
            const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
            const double px = d.x + (d.radius + reach * size) * c, py = d.y + (d.radius + reach * size) * s;
            // The box is attached by the side facing the dot. Of the sixteen directions only 90
            // and 270 have a cosine within 0.3 of zero, and there the box is centred; y works
            // likewise for 0 and 180.
            const double x = c > 0.3 ? px : c < -0.3 ? px - w : px - w / 2;
            const double y = s > 0.3 ? py : s < -0.3 ? py - h : py - h / 2;
            boxes.push_back({x, y, w, h});
        }
    }
    std::vector<Candidate> out;
    for (Box b : boxes) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires, when the name is wider than the square.
        b.x = std::clamp(b.x, clearance, std::max(clearance, square - clearance - w));
        b.y = std::clamp(b.y, clearance, std::max(clearance, square - clearance - h));
        const auto [nx, ny] = nearest(b, d.x, d.y);
        // Decided after the sliding, from the final distance. With radius 2 and size 8, a box more
        // than 8 from the dot's centre gets a line.
        out.push_back({b, std::hypot(nx - d.x, ny - d.y) > g + 0.5 * size});
    }
    return out;
}

}  // namespace

bool overlap(const Box& a, const Box& b, double gap)
{
    // Boxes nearer than gap on both axes overlap; boxes exactly gap apart do not.
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

void Placement::translate(double dx, double dy)
{
    // Leader ends are absolute positions like the boxes, so they must move by the same amount.
    for (PlacedLabel& l : labels) {
        l.box.x += dx;
        l.box.y += dy;
        l.leader_from = {l.leader_from.first + dx, l.leader_from.second + dy};
        l.leader_to = {l.leader_to.first + dx, l.leader_to.second + dy};
    }
}

Placement place_labels(std::span<const LabelRequest> dots, double square, double size, int limit)
{
    Placement placed;
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < dots.size(); ++k)
        if (!dots[k].text.empty()) order.push_back(k);
    // A stable sort keeps requests of equal priority in input order, which the repeatable result
    // depends on.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return dots[a].priority < dots[b].priority; });
    // A negative limit counts as 0. With 50 names and a limit of 40, ten are unlabelled from the
    // start.
    const std::size_t tried = std::min(order.size(), static_cast<std::size_t>(std::max(limit, 0)));
    placed.unlabelled = static_cast<int>(order.size() - tried);
    if (tried == 0) return placed;

    const DotIndex index(dots, square);
    std::vector<Segment> leaders;
    const Box inside{clearance, clearance, square - 2 * clearance, square - 2 * clearance};
    for (std::size_t n = 0; n < tried; ++n) {
        const LabelRequest& d = dots[order[n]];
        const double w = text_width(d.text, size), h = (text_ascent + text_descent) * size;
        bool done = false;
        for (const Candidate& c : candidates(d, w, h, size, square)) {
            const Box& b = c.box;
            // Still needed after the sliding: a name too wide or too high for the square sticks
            // out even so.
            if (b.x < inside.x || b.y < inside.y || b.x + b.width > inside.x + inside.width ||
                b.y + b.height > inside.y + inside.height)
                continue;
            // All dots count here, including those without a name and the name's own, so a box
            // slid back over its own dot is rejected.
            if (index.hits(b, clearance)) continue;
            if (std::any_of(placed.labels.begin(), placed.labels.end(),
                            [&](const PlacedLabel& l) { return overlap(l.box, b, clearance); }))
                continue;
            if (std::any_of(leaders.begin(), leaders.end(), [&](const Segment& s) { return crosses(s, b); }))
                continue;
            PlacedLabel label{order[n], d.text, b, c.leader, {}, {}};
            if (c.leader) {
                const auto [tx, ty] = nearest(b, d.x, d.y);
                // Above zero, because a leader is asked for only beyond a minimum distance.
                const double len = std::hypot(tx - d.x, ty - d.y);
                // Moves from the centre to the dot's edge: a dot at (100, 100) with radius 2 and a
                // box point at (110, 100) give (102, 100).
                label.leader_from = {d.x + (tx - d.x) * d.radius / len, d.y + (ty - d.y) * d.radius / len};
                label.leader_to = {tx, ty};
                const Segment s{label.leader_from.first, label.leader_from.second, tx, ty};
                // The new line must not run through names already placed. It is stored only after
                // this test, so a rejected candidate leaves nothing behind.
                if (std::any_of(placed.labels.begin(), placed.labels.end(),
                                [&](const PlacedLabel& l) { return crosses(s, l.box); }))
                    continue;
                leaders.push_back(s);
            }
            placed.labels.push_back(std::move(label));
            done = true;
            break;
        }
        // A name without room does not stop the loop; later, perhaps shorter, names still get
        // their turn.
        if (!done) ++placed.unlabelled;
    }
    return placed;
}

}  // namespace phipsi::figure
