// The residue table: one row per residue read, in file order. The reading
// fills it, the run owns it, and the plot and the reports read it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "residues/angle.hpp"

namespace phipsi {

// The dialogue reads at most this many residues.
inline constexpr std::size_t table_capacity = 2000;

struct Residue {
    std::array<char, 4> label;        // residue name and chain character, packed left
    int32_t number = 0;               // |residue number| as read
    std::array<char, 4> number_text;  // the number as the reports print it
    bool glycine = false;             // named GLY
    char symbol = 'O';                // one-letter plot symbol
    Angle phi, psi;
    Angle omega;  // the peptide bond from this residue to the next
};

struct ResidueTable {
    std::vector<Residue> rows;  // every residue read, recognised or not
    // Rows 0..used-1 are plotted and listed: up to the last residue whose
    // name is recognised.
    std::size_t used = 0;
};

}  // namespace phipsi
