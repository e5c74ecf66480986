// What of a PDBx/mmCIF block gemmi's structure reading can refuse: the tags
// whose values it reads in a way that can fail, and a test that a block's
// values surely pass, so that the streaming reader need not ask gemmi to
// read them as a check.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gemmi::cif {
struct Block;
}

namespace phipsi {

// A tag's hash: its length, then each 8 bytes of it in lower case (the last
// padded with zeros) read as a word, first byte lowest, and mixed in. The
// reader's set of a block's tags makes it word by word with `mixed`.
constexpr std::uint64_t mixed(std::uint64_t hash, std::uint64_t word)
{
    hash = (hash ^ word) * 0x9e3779b97f4a7c15;
    return hash ^ (hash >> 29);
}

constexpr std::uint64_t tag_hash(std::string_view lowered)
{
    std::uint64_t hash = lowered.size();
    for (std::size_t k = 0; k < lowered.size(); k += 8) {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < 8 && k + i < lowered.size(); ++i)
            word |= std::uint64_t{static_cast<unsigned char>(lowered[k + i])} << (8 * i);
        hash = mixed(hash, word);
    }
    return hash;
}

constexpr std::size_t refusable_tag_count = 126;

// The index of a tag among those gemmi's structure reading asks for in the
// categories whose reading can fail, or -1. `lowered`: the tag in lower
// case; `hash`: tag_hash(lowered).
int refusable_tag(std::string_view lowered, std::uint64_t hash);

// Where such a tag's values lie in a block: its item, and in a loop its
// column (-1: a single item). Item -1: not in the block.
struct TagPlace {
    int item = -1;
    int column = -1;
};
using TagPlaces = std::array<TagPlace, refusable_tag_count>;

// True when no value of `block` (those of the tags `places` places) can
// make gemmi's structure reading refuse it: every number it reads as an
// integer is a plain one, every letter one character, every residue number
// a plain integer, each row it looks up there, the cell one row of angles
// that are not zero, no range of operators to expand. False when one might:
// gemmi is then asked to read the block.
bool surely_accepted(const gemmi::cif::Block& block, const TagPlaces& places);

}  // namespace phipsi
