// Residue names of three letters looked up without a search: a name is one
// number, and a table keeps each of its names in a slot of its own, chosen
// by multiplying that number, so that a lookup compares one slot.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace phipsi {

// A three-letter name as one number, its first letter in the low byte.
constexpr std::uint32_t three_letter_code(std::string_view name)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 16;
}

// Names with a value each, in 2^Bits slots. `multiplier` must give each name
// a slot of its own: a table where two names share one does not compile
// when made constexpr.
template <class Value, std::size_t Bits>
class ThreeLetterTable {
public:
    struct Entry {
        std::string_view name;
        Value value;
    };

    template <std::size_t N>
    constexpr ThreeLetterTable(std::uint32_t multiplier, const std::array<Entry, N>& entries)
        : multiplier_(multiplier)
    {
        codes_.fill(no_code);
        for (const Entry& e : entries) {
            const std::uint32_t code = three_letter_code(e.name);
            if (e.name.size() != 3 || codes_[slot(code)] != no_code) throw "not a name of its own slot";
            codes_[slot(code)] = code;
            values_[slot(code)] = e.value;
        }
    }

    // The name's value, or `none` for a name not in the table.
    constexpr Value find(std::string_view name, Value none) const
    {
        if (name.size() != 3) return none;
        const std::uint32_t code = three_letter_code(name);
        return codes_[slot(code)] == code ? values_[slot(code)] : none;
    }

private:
    static constexpr std::uint32_t no_code = 0xffffffff;  // above any name's

    constexpr std::size_t slot(std::uint32_t code) const { return (code * multiplier_) >> (32 - Bits); }

    std::uint32_t multiplier_;
    std::array<std::uint32_t, std::size_t{1} << Bits> codes_{};
    std::array<Value, std::size_t{1} << Bits> values_{};
};

}  // namespace phipsi
