#include "plot/border.hpp"

#include "plot/grid.hpp"

#include <utility>

namespace phipsi {

namespace {
constexpr int nseg = 17;

// clang-format off
// Segment end points (phi1, psi1, phi2, psi2), degrees.
constexpr float pos[nseg][4] = {
    {-80, 77, -80, 18},     {-41, -21, -41, -79},   {-44, 180, -44, 94},  {-44, -170, -44, -180},
    {57, 102, 57, 21},      {43, 84, 43, 21},       {-152, 18, -80, 18},  {-160, -51, -134, -51},
    {-180, -79, -41, -79},  {-105, -21, -41, -21},  {43, 21, 57, 21},     {-180, -170, -44, -170},
    {-180, 35, -152, 18},   {-80, 77, -44, 94},     {-180, -37, -160, -51}, {-134, -51, -105, -21},
    {43, 84, 57, 102},
};

// psi = a * phi + b. Stored, not derived from the end points, because they
// also tell the kind: a = b = 0 vertical, a = 0 horizontal, else sloped.
constexpr float ab[nseg][2] = {
    {0, 0},          {0, 0},         {0, 0},          {0, 0},
    {0, 0},          {0, 0},         {0, 18},         {0, -51},
    {0, -79},        {0, -21},       {0, 21},         {0, -170},
    {-0.60714f, -74.28571f}, {0.47222f, 114.77778f}, {-0.7f, -163.0f}, {1.03448f, 87.62068f},
    {1.28571f, 28.71429f},
};
// clang-format on
}  // namespace

void border_columns(float lower, float upper, int32_t ncol, int32_t list[max_border], int32_t& count)
{
    count = 0;
    float m = (lower + upper) / 2.0f;
    for (int s = 0; s < nseg; ++s) {
        float phi1 = pos[s][0], psi1 = pos[s][1], phi2 = pos[s][2], psi2 = pos[s][3];
        bool hit;
        if (psi1 == psi2)
            hit = lower < psi1 && psi1 <= upper;  // open below, closed above
        else if (psi1 < psi2)
            hit = psi1 <= m && m < psi2;
        else
            hit = psi2 < m && m <= psi1;
        if (!hit) continue;

        float a = ab[s][0], b = ab[s][1];
        if (a != 0.0f) {
            float phi = (m - b) / a;
            list[count++] = column(phi, ncol);
        } else if (b == 0.0f) {
            list[count++] = column(phi1, ncol);
        } else {
            int32_t c1 = column(phi1, ncol), c2 = column(phi2, ncol);
            if (c1 > c2) std::swap(c1, c2);
            for (int32_t c = c1; c <= c2 && count < max_border; ++c) list[count++] = c;
        }
    }
}

}  // namespace phipsi
