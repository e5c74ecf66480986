// A backbone dihedral angle as the reading leaves it: a value in degrees,
// or one of the two reasons why there is none.
#pragma once

namespace phipsi {

enum class AngleState : unsigned char {
    not_computed,  // the residue never got angles (its neighbours were not read)
    bad_geometry,  // a bond length outside 1..3 A, or collinear atoms
    computed,
};

struct Angle {
    AngleState state = AngleState::not_computed;
    float degrees = 0.0f;  // meaningful only when computed

    static Angle of(float degrees) { return {AngleState::computed, degrees}; }
    static Angle bad() { return {AngleState::bad_geometry, 0.0f}; }
    bool computed() const { return state == AngleState::computed; }
};

}  // namespace phipsi
