/*
 * Turns raw numeric and character answers into plot settings, replacing out-of-range values
 * instead of reporting an error.
 */
#include "plot/plot_choices.hpp"

#include "text/scan_numbers.hpp"

namespace phipsi {

SymbolMode symbol_mode(int64_t answered)
{
    return answered == 2 ? SymbolMode::single_symbol : SymbolMode::one_letter_code;
}

char symbol_answer(char first, char current) { return first != ' ' ? first : current; }

int32_t plot_columns(int64_t answered)
{
    int64_t n = answered;
    if (n <= 0) n = 124;
    if (n % 2 != 0) ++n;
    if (n > 250) n = 250;
    return static_cast<int32_t>(n);
}

int64_t plot_rows(int64_t answered, int32_t columns)
{
    int64_t n = answered;
    // With 124 columns, 59.05 rounds to 59 and the next step makes it 60.
    if (n <= 20) n = rounded(static_cast<float>(columns) / 2.1f);
    if (n % 2 != 0) ++n;
    return n;
}

}  // namespace phipsi
