#include "figure/contour.hpp"

#include <array>
#include <cstddef>

namespace phipsi::figure {
namespace {

// The unrolled grid: node index a (0 .. size-1) stands for sample a - 2 of the
// period, so nodes 1 and size-2 repeat the samples of the opposite side and
// nodes 0 and size-1 are the frame, below every threshold.
class Unrolled {
public:
    Unrolled(const PeriodicGrid& grid, double threshold)
        : grid_(grid), threshold_(threshold), size_(grid.n + 4)
    {
    }

    int size() const { return size_; }
    bool frame(int a, int b) const { return a == 0 || b == 0 || a == size_ - 1 || b == size_ - 1; }
    double value(int a, int b) const { return grid_.at(a - 2, b - 2); }
    bool high(int a, int b) const { return !frame(a, b) && value(a, b) >= threshold_; }
    double coordinate(int a) const { return grid_.first + (a - 2) * grid_.step; }

    // Edge ids: 2 * node + 0 runs from node (a, b) to (a+1, b), 2 * node + 1
    // from (a, b) to (a, b+1).
    int horizontal(int a, int b) const { return 2 * (b * size_ + a); }
    int vertical(int a, int b) const { return 2 * (b * size_ + a) + 1; }

    // Where the surface crosses the threshold on an edge whose ends lie on
    // either side of it. Next to the frame the place is arbitrary (it lies
    // outside the square that is drawn): the middle.
    Point crossing(int edge) const
    {
        const int node = edge / 2;
        const int a = node % size_, b = node / size_;
        const int a2 = edge % 2 == 0 ? a + 1 : a, b2 = edge % 2 == 0 ? b : b + 1;
        const Point p{coordinate(a), coordinate(b)}, q{coordinate(a2), coordinate(b2)};
        double s = 0.5;
        if (!frame(a, b) && !frame(a2, b2)) {
            const double vp = value(a, b), vq = value(a2, b2);
            s = (threshold_ - vp) / (vq - vp);
        }
        return {p.x + s * (q.x - p.x), p.y + s * (q.y - p.y)};
    }

    // The centre of a cell on the bilinear surface decides a saddle.
    bool centre_high(int a, int b) const
    {
        const double sum = value(a, b) + value(a + 1, b) + value(a + 1, b + 1) + value(a, b + 1);
        return sum / 4 >= threshold_;
    }

private:
    const PeriodicGrid& grid_;
    double threshold_;
    int size_;
};

}  // namespace

std::vector<Ring> trace_contours(const PeriodicGrid& grid, double threshold)
{
    if (grid.n <= 0) return {};
    const Unrolled u(grid, threshold);
    const int size = u.size();
    // next[e] is the edge where the contour that enters a cell through edge e
    // leaves it, walking with the region on the left.
    std::vector<int> next(static_cast<std::size_t>(2 * size * size), -1);

    for (int b = 0; b + 1 < size; ++b) {
        for (int a = 0; a + 1 < size; ++a) {
            // Corners and edges counter-clockwise from the lower left; edge k
            // runs from corner k to corner k+1.
            const std::array<bool, 4> high{u.high(a, b), u.high(a + 1, b), u.high(a + 1, b + 1),
                                           u.high(a, b + 1)};
            const std::array<int, 4> edge{u.horizontal(a, b), u.vertical(a + 1, b), u.horizontal(a, b + 1),
                                          u.vertical(a, b)};
            std::array<int, 4> cut{};  // indices k of the edges the contour crosses, in order
            int ncut = 0;
            for (int k = 0; k < 4; ++k)
                if (high[k] != high[(k + 1) % 4]) cut[ncut++] = k;
            if (ncut == 2) {
                // Walking counter-clockwise, the region ends at the first kind
                // of cut and begins at the other: the contour goes from the
                // end to the beginning, keeping the region on its left.
                const int leaving = high[cut[0]] ? cut[0] : cut[1];
                const int entering = leaving == cut[0] ? cut[1] : cut[0];
                next[edge[leaving]] = edge[entering];
            } else if (ncut == 4) {
                // Two opposite corners high: join them through the centre when
                // it is high, otherwise cut each off on its own.
                const int turn = u.centre_high(a, b) ? 1 : 3;
                for (int k = 0; k < 4; ++k)
                    if (high[k]) next[edge[k]] = edge[(k + turn) % 4];
            }
        }
    }

    std::vector<Ring> rings;
    std::vector<bool> done(next.size(), false);
    for (std::size_t start = 0; start < next.size(); ++start) {
        if (next[start] < 0 || done[start]) continue;
        Ring ring;
        for (int e = static_cast<int>(start); !done[static_cast<std::size_t>(e)];
             e = next[static_cast<std::size_t>(e)]) {
            done[static_cast<std::size_t>(e)] = true;
            ring.push_back(u.crossing(e));
        }
        rings.push_back(std::move(ring));
    }
    return rings;
}

}  // namespace phipsi::figure
