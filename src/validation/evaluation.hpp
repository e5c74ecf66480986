// Favored, Allowed or OUTLIER: a residue's reference value against its
// class's thresholds.
#pragma once
#include <string_view>

#include "validation/rama_class.hpp"

namespace phipsi {

enum class Evaluation { Favored, Allowed, Outlier };

// The two contour levels of a class, as fractions of the distribution (the
// values of the grids in top8000.hpp): Favored at `favored` or more, Allowed
// at `allowed` or more, OUTLIER below.
struct RamaThresholds {
    double favored;
    double allowed;
};

constexpr RamaThresholds rama_thresholds(RamaClass c)
{
    switch (c) {
    case RamaClass::General: return {0.02, 0.0005};
    case RamaClass::CisPro: return {0.02, 0.002};
    default: return {0.02, 0.001};
    }
}

// A value that is not a number (an undefined angle slipped through) is an
// outlier, never a pass.
Evaluation evaluate(RamaClass c, double value);

// "Favored", "Allowed", "OUTLIER".
std::string_view evaluation_name(Evaluation e);

}  // namespace phipsi
