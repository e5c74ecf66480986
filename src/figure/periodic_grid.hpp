// A square table of values sampled at evenly spaced points that repeats with
// a period of n steps in both directions, as the Ramachandran reference
// tables do: centres -179, -177, ..., 179 with step 2 describe one turn of
// phi and psi, and the value beyond 179 is the one at -179 again.
#pragma once
#include <vector>

namespace phipsi::figure {

struct PeriodicGrid {
    int n = 0;         // samples per axis
    double first = 0;  // coordinate of the first sample on both axes
    double step = 1;   // distance between samples; the period is n * step
    // values[j * n + i] is the sample at x = first + i * step, y = first + j * step.
    std::vector<double> values;

    double at(int i, int j) const
    {
        const auto wrap = [this](int k) { return ((k % n) + n) % n; };
        return values[static_cast<std::size_t>(wrap(j) * n + wrap(i))];
    }
};

}  // namespace phipsi::figure
