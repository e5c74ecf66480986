// The residue numbers a run reads: every residue, or first..last.
#pragma once
#include <cstdint>
#include <optional>

namespace phipsi {

struct ResidueRange {
    int32_t first = 0, last = 0;
};

// The dialogue's rule for a range answer: a last number of 0 means no range.
inline std::optional<ResidueRange> residue_range(int32_t first, int32_t last)
{
    if (last == 0) return std::nullopt;
    return ResidueRange{first, last};
}

// Whether a record with this residue number is read.
inline bool in_range(const std::optional<ResidueRange>& range, int32_t number)
{
    return !range || (number >= range->first && number <= range->last);
}

}  // namespace phipsi
