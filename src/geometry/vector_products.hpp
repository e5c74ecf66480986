// Single-precision vector products with a fixed order of operations, so
// that the angles come out the same to the last bit on every machine.
#pragma once
#include <array>

namespace phipsi {

using Vec3 = std::array<float, 3>;

// u x v, each component rounded to single precision once per operation.
Vec3 cross(const Vec3& u, const Vec3& v);
// Summed x, y, z in order, the running sum rounded after each step.
float dot(const Vec3& u, const Vec3& v);

}  // namespace phipsi
