#include "formats/color_mode.hpp"

namespace phipsi {

std::optional<ColorMode> color_mode_named(std::string_view name) {
    if (name == "auto") return ColorMode::Auto;
    if (name == "always") return ColorMode::Always;
    if (name == "never") return ColorMode::Never;
    return std::nullopt;
}

bool use_color(ColorMode mode, bool output_is_terminal, const char* no_color) {
    switch (mode) {
        case ColorMode::Always: return true;
        case ColorMode::Never: return false;
        case ColorMode::Auto: break;
    }
    const bool refused = no_color != nullptr && *no_color != '\0';
    return output_is_terminal && !refused;
}

}  // namespace phipsi
