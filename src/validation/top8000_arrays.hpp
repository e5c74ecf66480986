// The Top8000 grids as the build generates them (tools/embed_top8000.cpp),
// one per class in RamaClass order. Use top8000.hpp; this header only ties the
// generated source to the library.
#pragma once

namespace phipsi::top8000_arrays {

extern const double published[6][180 * 180];
extern const double six_digits[6][180 * 180];

}  // namespace phipsi::top8000_arrays
