#include "geometry/torsion.hpp"

#include <cmath>

namespace phipsi {

namespace {

Vec3 diff(const Vec3& p, const Vec3& q) { return {p[0] - q[0], p[1] - q[1], p[2] - q[2]}; }

// Squared length of the bond q - p.
float square(const Vec3& p, const Vec3& q)
{
    Vec3 d = diff(q, p);
    float s = d[0] * d[0];
    s = s + d[1] * d[1];
    s = s + d[2] * d[2];
    return s;
}

bool bond(float d) { return d >= 1.0f && d <= 3.0f; }

}  // namespace

Angle dihedral(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4)
{
    float q23 = square(p2, p3);
    float d23 = std::sqrt(q23);
    if (!bond(d23)) return Angle::bad();
    float d12 = std::sqrt(square(p1, p2));
    if (!bond(d12)) return Angle::bad();
    float d34 = std::sqrt(square(p3, p4));
    if (!bond(d34)) return Angle::bad();

    Vec3 a = diff(p2, p1), c = diff(p3, p2), b = diff(p4, p3);

    float ac = dot(a, c);
    float cb = dot(c, b);
    float cos1 = ac / (d12 * d23);
    float sin1 = std::sqrt(1.0f - cos1 * cos1);
    float cos2 = -cb / (d23 * d34);
    float sin2 = std::sqrt(1.0f - cos2 * cos2);
    // A straight bond angle (three collinear atoms) leaves the dihedral
    // undefined; so does rounding that pushes cos^2 to 1 or beyond.
    if (!(sin1 > 0.0f) || !(sin2 > 0.0f)) return Angle::bad();

    Vec3 g = cross(a, c), h = cross(c, b);
    float gh = dot(g, h);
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
    Vec3 m = cross(g, h);
    if (c[0] != 0.0f) {
        if (m[0] * c[0] < 0.0f) ang = -ang;
    } else {
        // No x extent: the x components say nothing, so use the full product.
        if (dot(m, c) < 0.0f) ang = -ang;
    }
    if (std::isnan(ang)) return Angle::bad();
    return Angle::of(ang);
}

BackboneAngles backbone_angles(const BackboneWindow& w)
{
    const auto &prev = w.previous, &mid = w.middle, &next = w.newest;
    return {dihedral(prev.c, mid.n, mid.ca, mid.c), dihedral(mid.n, mid.ca, mid.c, next.n),
            dihedral(mid.ca, mid.c, next.n, next.ca)};
}

}  // namespace phipsi
