#include "figure/label_placement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/layout_checks.hpp"

namespace phipsi::figure {
namespace {

constexpr double square = 360, size = 20;

std::vector<Dot> discs(const std::vector<LabelRequest>& r)
{
    std::vector<Dot> d;
    for (const LabelRequest& q : r) d.push_back({q.x, q.y, q.radius});
    return d;
}

std::vector<Box> boxes(const Placement& p)
{
    std::vector<Box> b;
    for (const PlacedLabel& l : p.labels) b.push_back(l.box);
    return b;
}

// What an NMR ensemble makes of a loop: forty outliers within 30 degrees of
// each other, beside two thousand residues of a helix.
std::vector<LabelRequest> smudge()
{
    std::vector<LabelRequest> r;
    std::uint32_t seed = 11;
    const auto next = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>((seed >> 8) % static_cast<std::uint32_t>(range * 10)) / 10;
    };
    for (int k = 0; k < 2000; ++k) r.push_back({120 + next(40), 210 + next(40), 2.2, "", 0});
    for (int k = 0; k < 40; ++k)
        r.push_back({240 + next(30), 100 + next(30), 3.4, "A " + std::to_string(400 + k) + " GLU",
                     static_cast<double>((k * 7) % 40)});
    return r;
}

TEST(LabelPlacement, ACrowdOfOutliersGetsNamesThatTouchNothing)
{
    const auto dots = smudge();
    const Placement p = place_labels(dots, square, size, 1000);
    EXPECT_EQ(test::label_fault({0, 0, square, square}, discs(dots), boxes(p)), "");
    EXPECT_EQ(static_cast<int>(p.labels.size()) + p.unlabelled, 40);
    // The worst one is named first; the crowd pushes names out to leader
    // lines that start at their dot's edge and end on their box.
    ASSERT_FALSE(p.labels.empty());
    EXPECT_EQ(dots[p.labels[0].dot].priority, 0);
    EXPECT_GE(p.labels.size(), 10u);
    int leaders = 0;
    for (const PlacedLabel& l : p.labels) {
        if (!l.leader) continue;
        ++leaders;
        const LabelRequest& d = dots[l.dot];
        EXPECT_NEAR(std::hypot(l.leader_from.first - d.x, l.leader_from.second - d.y), d.radius, 1e-9);
        const Box& b = l.box;
        const bool on_edge = l.leader_to.first == b.x || l.leader_to.first == b.x + b.width ||
                             l.leader_to.second == b.y || l.leader_to.second == b.y + b.height;
        EXPECT_TRUE(on_edge) << test::show(b);
    }
    EXPECT_GT(leaders, 0);
    // Deterministic: the same requests, the same boxes.
    const Placement again = place_labels(dots, square, size, 1000);
    ASSERT_EQ(again.labels.size(), p.labels.size());
    for (std::size_t k = 0; k < p.labels.size(); ++k)
        EXPECT_EQ(test::show(again.labels[k].box), test::show(p.labels[k].box));
}

TEST(LabelPlacement, TheLimitNamesTheWorstFirst)
{
    // Five outliers far apart, priorities out of order.
    std::vector<LabelRequest> dots;
    const double priority[] = {0.4, 0.1, 0.5, 0.2, 0.3};
    for (int k = 0; k < 5; ++k)
        dots.push_back({40 + 60.0 * k, 40 + 60.0 * k, 3.4, "B " + std::to_string(k), priority[k]});
    dots.push_back({200, 100, 2.2, "", 0});  // a dot without a name is never named
    const struct {
        int limit;
        std::vector<std::size_t> named;
    } cases[] = {{0, {}}, {2, {1, 3}}, {3, {1, 3, 4}}, {100, {1, 3, 4, 0, 2}}};
    for (const auto& c : cases) {
        const Placement p = place_labels(dots, square, size, c.limit);
        std::vector<std::size_t> named;
        for (const PlacedLabel& l : p.labels) named.push_back(l.dot);
        EXPECT_EQ(named, c.named) << c.limit;
        EXPECT_EQ(p.unlabelled, 5 - static_cast<int>(c.named.size())) << c.limit;
        EXPECT_EQ(test::label_fault({0, 0, square, square}, discs(dots), boxes(p)), "") << c.limit;
    }
}

TEST(LabelPlacement, CornersAndEdgesKeepTheNameInside)
{
    // A dot in each corner and at the middle of each side, names wider than
    // the room on the side they would go by default.
    std::vector<LabelRequest> dots;
    for (double x : {1.0, 180.0, 359.0})
        for (double y : {1.0, 180.0, 359.0})
            if (x != 180 || y != 180) dots.push_back({x, y, 3.4, "X 1000 TRP", 0});
    const Placement p = place_labels(dots, square, size, 100);
    EXPECT_EQ(p.labels.size(), dots.size());
    EXPECT_EQ(test::label_fault({0, 0, square, square}, discs(dots), boxes(p)), "");
    // No room at all: a name longer than the square is left out, and counted.
    const std::vector<LabelRequest> wide{{180, 180, 3.4, std::string(60, 'W'), 0}};
    const Placement none = place_labels(wide, square, size, 100);
    EXPECT_TRUE(none.labels.empty());
    EXPECT_EQ(none.unlabelled, 1);
}

}  // namespace
}  // namespace phipsi::figure
