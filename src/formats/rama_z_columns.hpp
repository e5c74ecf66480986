// The two Rama-Z columns every table format appends after the validation
// columns: ss (H, S or L) and rama_z (the residue's z, four decimals), empty
// (null in JSON) where phenix.rama_z lists no such residue.
#pragma once
#include <array>
#include <string_view>

#include "formats/cell.hpp"
#include "ramaz/rama_z_rows.hpp"

namespace phipsi {

inline constexpr std::array<std::string_view, 2> rama_z_column_names{"ss", "rama_z"};

std::array<Cell, 2> rama_z_cells(const RowRamaZ& row);

}  // namespace phipsi
