// Equality of the short texts an atom record is made of (names, chain IDs,
// model numbers), compared where they lie: a call to memcmp costs more
// than the few bytes it would compare, and the readers compare a few such
// texts for every atom.
#pragma once
#include <cstddef>
#include <string_view>

namespace phipsi {

inline bool same_text(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace phipsi
