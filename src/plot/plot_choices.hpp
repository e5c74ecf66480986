// What the plot is asked to look like, and the dialogue's rules that turn
// an answer into each value. The command line passes its option values
// through the same rules, so both front ends draw the same plot.
#pragma once
#include <cstdint>

namespace phipsi {

enum class SymbolMode {
    one_letter_code,  // each residue drawn by its one-letter code
    single_symbol,    // every residue drawn by one symbol
};

struct PlotChoices {
    SymbolMode mode = SymbolMode::one_letter_code;
    char symbol = '+';          // the single symbol
    bool keep_glycine = false;  // glycines are drawn and judged
    char glycine_symbol = 'G';  // how a glycine is drawn
    int32_t columns = 124;      // even, 2..250
    int64_t rows = 60;          // even, >= 2, no upper limit
};

// Mode 2 is the single symbol; any other number the one-letter code.
SymbolMode symbol_mode(int64_t answered);
// A symbol answer: a non-blank first character replaces the current one.
char symbol_answer(char first, char current);
// Not 0 or less (124), raised to even, at most 250.
int32_t plot_columns(int64_t answered);
// 20 or less: columns / 2.1 rounded; then raised to even.
int64_t plot_rows(int64_t answered, int32_t columns);

}  // namespace phipsi
