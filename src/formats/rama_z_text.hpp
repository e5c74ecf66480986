// The text phenix.rama_z prints from "Individual residues info:" to its
// "loop :" line, so that scripts which parse it read ours.
#pragma once
#include <optional>
#include <string>

#include "ramaz/model_rama_z.hpp"

namespace phipsi {

// Appends the lines to `out`.
void write_rama_z(const ModelRamaZ& model, std::string& out);

// "-1.23 (0.45)", the whole-model line's value and uncertainty as phenix
// prints them; "None" for what it cannot give.
std::string rama_z_value_text(const ClassScore& score);

}  // namespace phipsi
