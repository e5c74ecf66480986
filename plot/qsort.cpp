#include "plot/qsort.hpp"

#include "driver/blocks.hpp"

#include <utility>

namespace phipsi {

namespace {
void exchange(int32_t i, int32_t j)
{
    std::swap(atom.phi[i], atom.phi[j]);
    std::swap(atom.psi[i], atom.psi[j]);
    std::swap(atom.resnum[i], atom.resnum[j]);
    for (int b = 0; b < 4; ++b) std::swap(cha.label[i][b], cha.label[j][b]);
    std::swap(cha.code[i], cha.code[j]);
}
}  // namespace

void qsort(int32_t n)
{
    // Pending ranges never overlap and each covers two or more slots, so
    // 1000 requests cover the 2000-slot table.
    int32_t lo[maxres / 2], hi[maxres / 2];
    int32_t top = 0;
    lo[top] = 1;
    hi[top] = n;
    ++top;
    const float* phi = atom.phi;
    while (top > 0) {
        --top;
        int32_t l = lo[top], r = hi[top];
        do {
            int32_t i = l, j = r;
            float x = phi[(l + r) / 2];  // a copy: the slot may move
            do {
                while (phi[i] < x) ++i;
                while (x < phi[j]) --j;
                if (i <= j) {
                    exchange(i, j);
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
