// The Rama-Z counts as the build generates them (tools/embed_rama_z.cpp), in
// the order of rama_z_tables.hpp. Use rama_z_tables.hpp; this header only ties
// the generated source to the library.
#pragma once
#include <cstdint>

namespace phipsi::rama_z_arrays {

extern const std::int32_t counts[66][90 * 90];
extern const double means[66];
extern const double deviations[66];

}  // namespace phipsi::rama_z_arrays
