// Backbone dihedral angles of three consecutive residues.
#pragma once
#include "geometry/vector_products.hpp"
#include "residues/angle.hpp"

namespace phipsi {

// Marks an absent main-chain atom: far from everything, so every bond to it
// fails the length test.
inline constexpr float absent_coordinate = 99999.0f;

// The main-chain atoms N, CA, C of the previous, middle and newest residue.
struct BackboneWindow {
    struct Atoms {
        Vec3 n, ca, c;
    };
    static constexpr Atoms absent_atoms()
    {
        constexpr Vec3 a = {absent_coordinate, absent_coordinate, absent_coordinate};
        return {a, a, a};
    }
    Atoms previous = absent_atoms(), middle = absent_atoms(), newest = absent_atoms();

    // Moves every residue one place back; the newest becomes absent.
    void shift()
    {
        previous = middle;
        middle = newest;
        newest = absent_atoms();
    }
};

struct BackboneAngles {
    Angle phi, psi, omega;
};

// The dihedral p1-p2-p3-p4 in degrees (-180..180), or bad geometry when a
// bond length is outside 1..3 A or the angle has no value (collinear atoms).
Angle dihedral(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4);

// phi, psi and omega of the window's middle residue.
BackboneAngles backbone_angles(const BackboneWindow& w);

}  // namespace phipsi
