// The Favored / Allowed / Outlier counts that every summary prints (the
// terminal plot, the figure, the ramalyze text). Which residues count is the
// caller's rule; the tally only counts what it is fed.
#pragma once
#include <span>

#include "validation/evaluation.hpp"

namespace phipsi {

struct Tally {
    long favored = 0, allowed = 0, outliers = 0;

    long total() const { return favored + allowed + outliers; }
    // n as a percentage of the total; 0 when nothing was counted.
    double percent(long n) const { return total() == 0 ? 0.0 : static_cast<double>(n) / total() * 100.0; }
};

Tally tally(std::span<const Evaluation> evaluations);

}  // namespace phipsi
