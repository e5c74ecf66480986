/*
 * Counts verdicts in one pass; an empty span leaves zeros, for which Tally::percent gives 0.
 */
#include "validation/tally.hpp"

namespace phipsi {

Tally tally(std::span<const Evaluation> evaluations)
{
    Tally t;
    for (const Evaluation e : evaluations) {
        switch (e) {
        case Evaluation::Favored: ++t.favored; break;
        case Evaluation::Allowed: ++t.allowed; break;
        case Evaluation::Outlier: ++t.outliers; break;
        }
    }
    return t;
}

}  // namespace phipsi
