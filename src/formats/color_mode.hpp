// Whether output gets colour: --color auto|always|never and NO_COLOR.
#pragma once
#include <optional>
#include <string_view>

namespace phipsi {

enum class ColorMode { Auto, Always, Never };

// "auto", "always" or "never".
std::optional<ColorMode> color_mode_named(std::string_view name);

// Always and never are the user's explicit word and win. Auto colours a
// terminal unless NO_COLOR is set to a non-empty value (`no_color` is its
// value, null when unset).
bool use_color(ColorMode mode, bool output_is_terminal, const char* no_color);

}  // namespace phipsi
