#include "geometry/torsion.hpp"

#include "driver/blocks.hpp"

#include <cmath>

namespace phipsi {

void exprod(const float u[3], const float v[3], float w[3])
{
    w[0] = u[1] * v[2] - u[2] * v[1];
    w[1] = u[2] * v[0] - u[0] * v[2];
    w[2] = u[0] * v[1] - u[1] * v[0];
}

void inprod(const float u[3], const float v[3], float& s)
{
    s = 0.0f;
    s = s + u[0] * v[0];
    s = s + u[1] * v[1];
    s = s + u[2] * v[2];
}

namespace {

void diff(const float p[3], const float q[3], float d[3])
{
    for (int i = 0; i < 3; ++i) d[i] = p[i] - q[i];
}

// Squared length of the bond q - p.
float square(const float p[3], const float q[3])
{
    float d[3];
    diff(q, p, d);
    float s = d[0] * d[0];
    s = s + d[1] * d[1];
    s = s + d[2] * d[2];
    return s;
}

bool bond(float d) { return d >= 1.0f && d <= 3.0f; }

float dihedral(const float p1[3], const float p2[3], const float p3[3], const float p4[3])
{
    float q23 = square(p2, p3);
    float d23 = std::sqrt(q23);
    if (!bond(d23)) return baddistance;
    float d12 = std::sqrt(square(p1, p2));
    if (!bond(d12)) return baddistance;
    float d34 = std::sqrt(square(p3, p4));
    if (!bond(d34)) return baddistance;

    float a[3], c[3], b[3];
    diff(p2, p1, a);
    diff(p3, p2, c);
    diff(p4, p3, b);

    float ac, cb;
    inprod(a, c, ac);
    inprod(c, b, cb);
    float cos1 = ac / (d12 * d23);
    float sin1 = std::sqrt(1.0f - cos1 * cos1);
    float cos2 = -cb / (d23 * d34);
    float sin2 = std::sqrt(1.0f - cos2 * cos2);
    // A straight bond angle (three collinear atoms) leaves the dihedral
    // undefined; so does rounding that pushes cos^2 to 1 or beyond.
    if (!(sin1 > 0.0f) || !(sin2 > 0.0f)) return baddistance;

    float g[3], h[3];
    exprod(a, c, g);
    exprod(c, b, h);
    float gh;
    inprod(g, h, gh);
    float den = d12 * q23;
    den = den * d34;
    den = den * sin1;
    den = den * sin2;
    float cosd = gh / den;
    if (cosd > 1.0f) cosd = 1.0f;
    if (cosd < -1.0f) cosd = -1.0f;
    float ang = static_cast<float>(std::acos(static_cast<double>(cosd)));
    ang = ang * 180.0f;
    ang = ang / 3.1415927f;

    // The sense of rotation: m = g x h is parallel to the central bond c.
    float m[3];
    exprod(g, h, m);
    if (c[0] != 0.0f) {
        if (m[0] * c[0] < 0.0f) ang = -ang;
    } else {
        // No x extent: the x components say nothing, so use the full product.
        float mc;
        inprod(m, c, mc);
        if (mc < 0.0f) ang = -ang;
    }
    if (std::isnan(ang)) return baddistance;
    return ang;
}

}  // namespace

void torsion(float& phi, float& psi, float& omega)
{
    const auto& w = res.xyz;  // [position][atom][coordinate]
    enum { prev, mid, next };
    enum { n, ca, c };
    phi = dihedral(w[prev][c], w[mid][n], w[mid][ca], w[mid][c]);
    psi = dihedral(w[mid][n], w[mid][ca], w[mid][c], w[next][n]);
    omega = dihedral(w[mid][ca], w[mid][c], w[next][n], w[next][ca]);
}

}  // namespace phipsi
