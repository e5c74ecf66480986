// The residue names the dialogue recognises, and the plot symbol of each.
#pragma once
#include <optional>

namespace phipsi {

// The one-letter symbol of a recognised 3-letter residue name, looked up in
// a fixed order; none for any other name.
std::optional<char> recognised_symbol(const char name[3]);

}  // namespace phipsi
