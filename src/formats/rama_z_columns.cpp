/*
 * Starts from two empty cells and fills each independently, so a row can have a class without a z.
 * The letters are literals, so the cells' views do not depend on the row.
 */
#include "formats/rama_z_columns.hpp"

namespace phipsi {

std::array<Cell, 2> rama_z_cells(const RowRamaZ& row)
{
    std::array<Cell, 2> cells{};
    if (row.ss) {
        switch (*row.ss) {
        case SsClass::Helix: cells[0] = Cell::of("H"); break;
        case SsClass::Sheet: cells[0] = Cell::of("S"); break;
        case SsClass::Loop: cells[0] = Cell::of("L"); break;
        }
    }
    if (row.z) cells[1] = Cell::of(*row.z, 4);
    return cells;
}

}  // namespace phipsi
