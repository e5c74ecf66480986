#include "report/sort_by_phi.hpp"

#include <cstdint>
#include <utility>

namespace phipsi {

void sort_by_phi(std::vector<Residue>& rows)
{
    const auto n = static_cast<int32_t>(rows.size());
    if (n == 0) return;
    // Positions 1..n as the steps are written; phi(i) is rows[i - 1]'s.
    auto phi = [&rows](int32_t i) { return rows[static_cast<std::size_t>(i - 1)].phi.degrees; };
    // Pending ranges never overlap and each covers two or more rows.
    std::vector<int32_t> lo(static_cast<std::size_t>(n / 2 + 1)), hi(lo.size());
    std::size_t top = 0;
    lo[top] = 1;
    hi[top] = n;
    ++top;
    while (top > 0) {
        --top;
        int32_t l = lo[top], r = hi[top];
        do {
            int32_t i = l, j = r;
            float x = phi((l + r) / 2);  // a copy: the row may move
            do {
                while (phi(i) < x) ++i;
                while (x < phi(j)) --j;
                if (i <= j) {
                    std::swap(rows[static_cast<std::size_t>(i - 1)], rows[static_cast<std::size_t>(j - 1)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (i < r) {
                lo[top] = i;
                hi[top] = r;
                ++top;
            }
            r = j;
        } while (l < r);
    }
}

}  // namespace phipsi
