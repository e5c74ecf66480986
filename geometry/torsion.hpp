#pragma once

namespace phipsi {

// Cross product w = u x v, each component rounded to single precision once.
void exprod(const float u[3], const float v[3], float w[3]);
// Dot product summed x, y, z in order, the running sum rounded after each step.
void inprod(const float u[3], const float v[3], float& s);

// phi, psi and omega (degrees, -180..180) of the middle residue of the
// backbone window, or 1000 where a bond length is outside 1..3 A or the angle
// has no value (collinear atoms).
void torsion(float& phi, float& psi, float& omega);

}  // namespace phipsi
