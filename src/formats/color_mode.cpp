/*
 * Settles the two explicit modes first; for Auto the terminal, NO_COLOR and TERM are weighed
 * together, and one objection is enough to turn colour off.
 */
#include "formats/color_mode.hpp"

#include <string_view>

namespace phipsi {

bool use_color(ColorMode mode, bool output_is_terminal, const char* no_color, const char* term)
{
    switch (mode) {
    case ColorMode::Always: return true;
    case ColorMode::Never: return false;
    case ColorMode::Auto: break;
    }
    const bool refused = no_color != nullptr && *no_color != '\0';
    const bool dumb = term != nullptr && std::string_view(term) == "dumb";
    return output_is_terminal && !refused && !dumb;
}

}  // namespace phipsi
