/*
 * Computes the cross and dot products from which dihedral takes both the size and the sign of an
 * angle.
 */
#include "geometry/vector_products.hpp"

namespace phipsi {

Vec3 cross(const Vec3& u, const Vec3& v)
{
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

float dot(const Vec3& u, const Vec3& v)
{
    float s = 0.0f;
    s = s + u[0] * v[0];
    s = s + u[1] * v[1];
    s = s + u[2] * v[2];
    return s;
}

}  // namespace phipsi
