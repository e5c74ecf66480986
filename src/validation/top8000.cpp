#include "validation/top8000.hpp"

#include "validation/top8000_arrays.hpp"

namespace phipsi {

RamaGrid top8000_grid(RamaClass c, TablePrecision precision) {
    const auto index = static_cast<int>(c);
    if (precision == TablePrecision::SixDigits) return RamaGrid(top8000_arrays::six_digits[index]);
    return RamaGrid(top8000_arrays::published[index]);
}

}  // namespace phipsi
