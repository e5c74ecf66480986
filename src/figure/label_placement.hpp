// Names beside the dots they belong to, kept clear of each other, of every
// dot and of the square's edge: a greedy placement, the most important name
// first, over positions next to its dot and then further out with a leader
// line back to it.
#pragma once
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace phipsi::figure {

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};

bool overlap(const Box& a, const Box& b, double gap = 0);

struct LabelRequest {
    double x = 0, y = 0, radius = 0;  // the dot, in a square from (0, 0)
    std::string text;                 // empty: a dot without a name
    double priority = 0;              // names with the lowest are placed first
};

struct PlacedLabel {
    std::size_t dot = 0;  // index of its request
    std::string text;
    Box box;
    bool leader = false;  // a line from the dot's edge to the box
    std::pair<double, double> leader_from, leader_to;
};

struct Placement {
    std::vector<PlacedLabel> labels;  // in the order placed
    int unlabelled = 0;               // names over the limit or without room

    void translate(double dx, double dy);
};

// Text `size` user units high, measured as DejaVu Sans; at most `limit`
// names. The same requests always give the same placement.
Placement place_labels(std::span<const LabelRequest> dots, double square, double size, int limit);

}  // namespace phipsi::figure
