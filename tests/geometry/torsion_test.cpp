#include "geometry/torsion.hpp"

#include "support/backbone.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace phipsi {
namespace {

using test::Vec;

enum Role { phirole, psirole, omegarole };

// A window with p1..p4 where the given angle takes its four atoms from;
// every other atom of the window is absent.
BackboneWindow window(Role role, const Vec (&p)[4])
{
    BackboneWindow w;
    Vec3* slot[3][4] = {
        {&w.previous.c, &w.middle.n, &w.middle.ca, &w.middle.c},  // C-, N, CA, C
        {&w.middle.n, &w.middle.ca, &w.middle.c, &w.newest.n},    // N, CA, C, N+
        {&w.middle.ca, &w.middle.c, &w.newest.n, &w.newest.ca},   // CA, C, N+, CA+
    };
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) (*slot[role][i])[c] = static_cast<float>(p[i][c]);
    return w;
}

// An angle as the reports print it: degrees, or 1000 when the geometry failed.
float value(const Angle& a)
{
    return a.computed() ? a.degrees : a.state == AngleState::bad_geometry ? 1000.0f : 2000.0f;
}

struct Result {
    float phi, psi, omega;
};
Result angles(const BackboneWindow& w)
{
    BackboneAngles a = backbone_angles(w);
    return {value(a.phi), value(a.psi), value(a.omega)};
}

float angleof(const Vec (&p)[4]) { return angles(window(phirole, p)).phi; }

// Difference of two angles on the circle, in degrees.
double circular(double a, double b) { return std::remainder(a - b, 360.0); }

TEST(Torsion, EachAngleTakesItsOwnFourAtoms)
{
    // A general orientation (no zero components along the central bond).
    Vec p1{1.3, 0.9, -0.4}, p2{2.1, 1.7, 0.6}, p3{3.4, 1.2, 1.1};
    for (Role role : {phirole, psirole, omegarole}) {
        SCOPED_TRACE(role);
        Vec p[4] = {p1, p2, p3, test::place(p1, p2, p3, 1.5, 110.0, -75.0)};
        Result r = angles(window(role, p));
        float got[3] = {r.phi, r.psi, r.omega};
        for (int k = 0; k < 3; ++k) {
            if (k == role)
                EXPECT_NEAR(got[k], -75.0, 0.01);
            else
                EXPECT_EQ(got[k], 1000.0f);  // its atoms are absent
        }
    }
}

TEST(Torsion, KnownDihedralsInAGeneralOrientation)
{
    Vec p1{1.3, 0.9, -0.4}, p2{2.1, 1.7, 0.6}, p3{3.4, 1.2, 1.1};
    for (double t : {-60.0, 60.0, -120.0, 120.0, 179.0, -179.0, 1.0, -1.0, 90.0, -90.0}) {
        SCOPED_TRACE(t);
        Vec p[4] = {p1, p2, p3, test::place(p1, p2, p3, 1.5, 110.0, t)};
        EXPECT_NEAR(angleof(p), t, 0.05);
    }
    // Near 0 and 180 the arc-cosine is steep; the value stays within the circle.
    for (double t : {0.0, 180.0}) {
        SCOPED_TRACE(t);
        Vec p[4] = {p1, p2, p3, test::place(p1, p2, p3, 1.5, 110.0, t)};
        float a = angleof(p);
        EXPECT_LE(std::fabs(a), 180.0f);
        EXPECT_NEAR(circular(a, t), 0.0, 0.05);
    }
}

TEST(Torsion, PlanarTransAndCis)
{
    // Exact coordinates: bonds of sqrt 2, 2 and sqrt 2 in the xy plane.
    Vec p1{-1, 1, 0}, p2{0, 0, 0}, p3{2, 0, 0};
    Vec trans[4] = {p1, p2, p3, {3, -1, 0}};
    Vec cis[4] = {p1, p2, p3, {3, 1, 0}};
    EXPECT_NEAR(std::fabs(angleof(trans)), 180.0f, 1e-4f);
    EXPECT_NEAR(angleof(cis), 0.0f, 1e-4f);
}

TEST(Torsion, BondLengthLimitsAreInclusive)
{
    // Central bond along x, p1 off along y, p4 off along z: looking from p2
    // to p3 the bond to p1 points left and the bond to p4 up, a clockwise
    // quarter turn, so a passing case reads +90. Every length is exact in
    // single precision or clearly off the limit.
    struct Case {
        int bond;  // 12, 23 or 34
        double length;
        bool passes;
    };
    const Case cases[] = {
        {12, 1.0, true}, {12, 3.0, true}, {12, 0.99, false}, {12, 3.01, false},
        {23, 1.0, true}, {23, 3.0, true}, {23, 0.99, false}, {23, 3.01, false},
        {34, 1.0, true}, {34, 3.0, true}, {34, 0.99, false}, {34, 3.01, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "bond " << k.bond << " length " << k.length);
        double l12 = k.bond == 12 ? k.length : 1.5;
        double l23 = k.bond == 23 ? k.length : 1.5;
        double l34 = k.bond == 34 ? k.length : 1.5;
        Vec p[4] = {{0, l12, 0}, {0, 0, 0}, {l23, 0, 0}, {l23, 0, l34}};
        float a = angleof(p);
        if (k.passes)
            EXPECT_NEAR(a, 90.0f, 1e-4f);
        else
            EXPECT_EQ(a, 1000.0f);
    }
}

TEST(Torsion, CentralBondWithoutXExtentKeepsItsSense)
{
    // p2 and p3 share their x coordinate exactly, so c_x is 0 and the x
    // components alone cannot tell the sense of rotation.
    struct Case {
        Vec p1, p3;
    };
    const Case frames[] = {
        {{1.0, -0.5, 0.3}, {0.0, 1.5, 0.0}},   // central bond along y
        {{0.4, 0.9, -0.5}, {0.0, 0.0, 1.5}},   // along z
        {{0.7, -0.6, 0.8}, {0.0, 1.2, -0.9}},  // in the yz plane
    };
    for (const Case& f : frames)
        for (double t : {-60.0, 60.0, -150.0, 150.0}) {
            SCOPED_TRACE(testing::Message() << "p3 " << f.p3[1] << "," << f.p3[2] << " t " << t);
            Vec p2{0, 0, 0};
            Vec p[4] = {f.p1, p2, f.p3, test::place(f.p1, p2, f.p3, 1.5, 110.0, t)};
            EXPECT_NEAR(angleof(p), t, 0.05);
        }
}

TEST(Torsion, StraightBondAngleGivesTheFailureValue)
{
    // Three collinear atoms: a bond angle of 180 or 0 degrees, exactly.
    const Vec cases[][4] = {
        {{-1, 0, 0}, {0, 0, 0}, {1.5, 0, 0}, {1.5, 1.5, 0}},  // p1 p2 p3 straight
        {{1, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1.5, 0}},       // p1 folded onto p2-p3
        {{0, 1.5, 0}, {0, 0, 0}, {1.5, 0, 0}, {3, 0, 0}},     // p2 p3 p4 straight
        {{0, 1.5, 0}, {0, 0, 0}, {2, 0, 0}, {1, 0, 0}},       // p4 folded onto p3-p2
        {{-1, 0, 0}, {0, 0, 0}, {1.5, 0, 0}, {3, 0, 0}},      // all four on a line
        // Not quite straight, but |p3 - p2|^2 = 4 + 2^-24 rounds to 4, so
        // cos1 = 4 / (2 * 2) is exactly 1 while a x c is not zero.
        {{-2, 0, 0}, {0, 0, 0}, {2, 1.0 / 4096, 0}, {2, 1.5 + 1.0 / 4096, 0}},
    };
    for (const auto& p : cases) {
        SCOPED_TRACE(testing::Message() << p[0][0] << " " << p[3][0]);
        EXPECT_EQ(angleof(p), 1000.0f);
    }
}

TEST(Torsion, NearlyStraightGeometryNeverGivesNaN)
{
    // Points on (or within rounding of) one line, where 1 - cos^2 can come
    // out zero or negative: every result is an angle or the failure value.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24) - 0.5;  // -0.5 .. 0.5
    };
    for (int trial = 0; trial < 2000; ++trial) {
        Vec dir = test::unit({next(), next(), next()});
        double off = std::pow(10.0, -2.0 - 6.0 * (next() + 0.5));  // 1e-2 .. 1e-8
        double at[4] = {0.0, 1.5, 3.0, 4.5};
        Vec base{10.0 * next(), 10.0 * next(), 10.0 * next()};
        Vec p[4];
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 3; ++c) p[i][c] = base[c] + at[i] * dir[c];
        // Move one of the four points slightly off the line.
        int which = trial % 4;
        for (int c = 0; c < 3; ++c) p[which][c] += off * next();
        float a = angleof(p);
        ASSERT_FALSE(std::isnan(a)) << "trial " << trial;
        ASSERT_TRUE(a == 1000.0f || std::fabs(a) <= 180.0f) << "trial " << trial << ": " << a;
    }
}

TEST(Torsion, AbsentPreviousResidueFailsPhiOnly)
{
    auto c = test::chain({{-60, -45, 180}, {-65, -40, 175}, {-70, -35, 178}});
    auto put = [](const Vec& v) {
        return Vec3{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    };
    // The middle and newest positions hold residues 2 and 3; the previous
    // position keeps the absent marker of the start of reading.
    BackboneWindow w;
    w.middle = {put(c[1].n), put(c[1].ca), put(c[1].c)};
    w.newest = {put(c[2].n), put(c[2].ca), put(c[2].c)};
    Result r = angles(w);
    EXPECT_EQ(r.phi, 1000.0f);
    EXPECT_NEAR(r.psi, -40.0, 0.01);
    EXPECT_NEAR(r.omega, 175.0, 0.01);

    // With the previous residue present, phi is there too.
    w.previous.c = put(c[0].c);
    r = angles(w);
    EXPECT_NEAR(r.phi, -65.0, 0.01);
}

TEST(Torsion, CrossAndDotProducts)
{
    const Vec3 u = {1, 2, 3}, v = {4, 5, 6};
    EXPECT_EQ(cross(u, v), (Vec3{-3.0f, 6.0f, -3.0f}));
    EXPECT_EQ(cross(v, u), (Vec3{3.0f, -6.0f, 3.0f}));  // anticommutes
    EXPECT_EQ(dot(u, v), 32.0f);

    // The running sum is single precision: 1e8 + 1 rounds back to 1e8, so the
    // 1 is lost before the -1e8 comes (a wider sum would give 1).
    EXPECT_EQ(dot({1e8f, 1.0f, -1e8f}, {1, 1, 1}), 0.0f);

    // Each product is rounded before the difference: (1 + 2^-12)^2 rounds to
    // 1 + 2^-11 (a tie, to even), so the exact 2^-24 of a fused form is lost.
    const float e = 1.0f + std::ldexp(1.0f, -12);
    const Vec3 a = {0, e, 1.0f + std::ldexp(1.0f, -11)}, b = {0, 1, e};
    EXPECT_EQ(cross(a, b)[0], 0.0f);
}

}  // namespace
}  // namespace phipsi
