// Test support: main-chain coordinates with chosen dihedral angles, built
// analytically in double precision (natural extension of a chain by bond
// length, bond angle and dihedral).
#pragma once
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "support/capture.hpp"

namespace phipsi::test {

using Vec = std::array<double, 3>;

inline Vec sub(const Vec& p, const Vec& q) { return {p[0] - q[0], p[1] - q[1], p[2] - q[2]}; }
inline Vec cross(const Vec& u, const Vec& v)
{
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
inline Vec unit(const Vec& v)
{
    double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

// The point d with |d - c| = bond, bond angle b-c-d = angle and dihedral
// a-b-c-d = torsion (degrees; positive when, looking from b to c, the bond b-a
// turns clockwise onto c-d).
inline Vec place(const Vec& a, const Vec& b, const Vec& c, double bond, double angle, double torsion)
{
    const double rad = 3.14159265358979323846 / 180.0;
    Vec bc = unit(sub(c, b));
    Vec n = unit(cross(sub(b, a), bc));
    Vec m = cross(n, bc);
    double x = -bond * std::cos(angle * rad);
    double y = bond * std::sin(angle * rad) * std::cos(torsion * rad);
    double z = bond * std::sin(angle * rad) * std::sin(torsion * rad);
    return {c[0] + x * bc[0] + y * m[0] + z * n[0], c[1] + x * bc[1] + y * m[1] + z * n[1],
            c[2] + x * bc[2] + y * m[2] + z * n[2]};
}

struct Angles {
    double phi, psi, omega;
};
struct Backbone {
    Vec n, ca, c;
};

// A chain with ideal bond lengths and angles in which residue k has the
// dihedrals of angles[k] (phi of the first and psi, omega of the last residue
// have no atoms to act on).
inline std::vector<Backbone> chain(const std::vector<Angles>& angles)
{
    std::vector<Backbone> r(angles.size());
    r[0].n = {0.0, 0.0, 0.0};
    r[0].ca = {1.458, 0.0, 0.0};
    r[0].c = place({0.0, 1.0, 0.0}, r[0].n, r[0].ca, 1.525, 111.2, 0.0);
    for (std::size_t k = 1; k < r.size(); ++k) {
        const Backbone& p = r[k - 1];
        r[k].n = place(p.n, p.ca, p.c, 1.329, 116.2, angles[k - 1].psi);
        r[k].ca = place(p.ca, p.c, r[k].n, 1.458, 121.7, angles[k - 1].omega);
        r[k].c = place(p.c, r[k].n, r[k].ca, 1.525, 111.2, angles[k].phi);
    }
    return r;
}

// The N, CA and C records of one residue.
inline std::string records(const char* resname, int resno, const Backbone& b, char chainid = 'A')
{
    auto one = [&](const char* name, const Vec& p) {
        return atom_line(name, resname, chainid, resno, static_cast<float>(p[0]), static_cast<float>(p[1]),
                         static_cast<float>(p[2]));
    };
    return one("N", b.n) + one("CA", b.ca) + one("C", b.c);
}

}  // namespace phipsi::test
