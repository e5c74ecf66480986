// Whether output gets colour: --color auto|always|never, NO_COLOR and TERM.
#pragma once

namespace phipsi {

enum class ColorMode { Auto, Always, Never };

// Always and never are the user's explicit word and win. Auto colours a
// terminal unless NO_COLOR is set to a non-empty value or the terminal says
// it is dumb (TERM=dumb: an editor's shell buffer, which shows escape codes
// as text). `no_color` and `term` are the variables' values, null when unset.
bool use_color(ColorMode mode, bool output_is_terminal, const char* no_color, const char* term);

}  // namespace phipsi
