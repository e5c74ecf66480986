/*
 * Hands out views of the bundled tables by class and precision, and tells the kernel that they are
 * read at scattered places.
 */
#include "validation/top8000.hpp"

#include "validation/top8000_arrays.hpp"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace phipsi {

RamaGrid top8000_grid(RamaClass c, TablePrecision precision)
{
    // The enum's value is the table index, so reordering RamaClass would silently pair classes
    // with wrong grids.
    const auto index = static_cast<int>(c);
    if (precision == TablePrecision::SixDigits) return RamaGrid(top8000_arrays::six_digits[index]);
    return RamaGrid(top8000_arrays::published[index]);
}

void advise_sparse_grid_reads()
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (const void* table : {static_cast<const void*>(top8000_arrays::published),
                              static_cast<const void*>(top8000_arrays::six_digits)}) {
        // Whole pages inside the table only: a neighbour's pages keep their advice.
        const auto from = (reinterpret_cast<std::uintptr_t>(table) + page - 1) / page * page;
        // With 4096-byte pages, a table from 5000 to 20000 is advised from 8192 to 16384.
        const auto to =
            (reinterpret_cast<std::uintptr_t>(table) + sizeof top8000_arrays::published) / page * page;
        // A table without a whole page is skipped; the unsigned length could otherwise wrap.
        if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_RANDOM);
    }
}

}  // namespace phipsi
