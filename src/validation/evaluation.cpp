/*
 * Compares a grid value with its class's two levels, the higher first, and names the verdict.
 */
#include "validation/evaluation.hpp"

namespace phipsi {

Evaluation evaluate(RamaClass c, double value)
{
    const RamaThresholds t = rama_thresholds(c);
    // NaN fails both comparisons and so ends as Outlier.
    if (value >= t.favored) return Evaluation::Favored;
    if (value >= t.allowed) return Evaluation::Allowed;
    return Evaluation::Outlier;
}

std::string_view evaluation_name(Evaluation e)
{
    switch (e) {
    case Evaluation::Favored: return "Favored";
    case Evaluation::Allowed: return "Allowed";
    case Evaluation::Outlier: return "OUTLIER";
    }
    return "OUTLIER";
}

}  // namespace phipsi
