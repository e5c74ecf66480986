/*
 * Formats a model's Rama-Z results as fixed-width text: one line per residue, then four class
 * scores. write_rama_z drives it and appends to the caller's string, while class_line and
 * rama_z_value_text share the helpers that spell a value or its uncertainty. Missing numbers
 * become "None", padded where a column has to line up.
 */
#include "formats/rama_z_text.hpp"

#include <cstdio>

namespace phipsi {

namespace {

// The format must take exactly one double. Text beyond 63 characters is cut off.
std::string printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The return after the switch covers a value that matches none of the enumerators.
const char* type_label(RamaClass c)
{
    switch (c) {
    case RamaClass::General: return "General";
    case RamaClass::Glycine: return "Gly";
    case RamaClass::CisPro: return "cis-Pro";
    case RamaClass::TransPro: return "trans-Pro";
    case RamaClass::PrePro: return "pre-Pro";
    case RamaClass::IleVal: return "Ile/Val";
    }
    return "General";
}

// A value in a 5.2 field, or "None" right-aligned in the same width.
std::string value_field(const std::optional<double>& value)
{
    // Both forms fill five columns: 0.5 gives " 0.50", and a missing value " None".
    return value ? printed("%5.2f", *value) : std::string(" None");
}

// The uncertainty, without padding.
std::string uncertainty_text(const std::optional<double>& value)
{
    if (!value) return "None";
    std::string text = printed("%5.2f", *value);
    // Strips the padding of the 5.2 field, so 0.45 goes from " 0.45" to "0.45" and sits directly
    // after the parenthesis.
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

void class_line(const char* name, const ClassScore& score, std::string& out)
{
    out += "  ";
    out += name;
    out += ": " + value_field(score.value) + " (" + uncertainty_text(score.uncertainty) +
           "), residues: " + std::to_string(score.residues) + "\n";
}

}  // namespace

std::string rama_z_value_text(const ClassScore& score)
{
    std::string value = value_field(score.value);
    // Works for a missing value too, since " None" also starts with padding.
    value.erase(0, value.find_first_not_of(' '));
    return value + " (" + uncertainty_text(score.uncertainty) + ")";
}

void write_rama_z(const ModelRamaZ& model, std::string& out)
{
    out += "Individual residues info:\n";
    out += "Residue name, type, SS, (phi, psi), Z\n";
    char line[128];
    for (const RamaZResidue& r : model.residues) {
        // snprintf limits the line to 127 characters, so an overlong name shortens the line rather
        // than overrunning the buffer.
        std::snprintf(line, sizeof line, "%4s %10s %c (%7.2f, %7.2f) ", r.resname.c_str(),
                      type_label(r.rama_class), ss_letter(r.ss), r.phi, r.psi);
        out += line;
        // "   None" has seven characters, the width of a %7.4f value such as -1.2346, so the
        // column stays aligned.
        out += r.z ? printed("%7.4f", *r.z) : std::string("   None");
        out += "\n";
    }
    out += "\n";
    out += "Rama-Z (Ramachandran plot Z-score):\n";
    out += "Interpretation: bad |Rama-Z| > 3; suspicious 2 < |Rama-Z| < 3; good |Rama-Z| < 2.\n";
    out += "Scores for whole/helix/sheet/loop are scaled independently;\n";
    out += "therefore, the values are not related in a simple manner.\n";
    class_line("whole", model.score.whole, out);
    class_line("helix", model.score.helix, out);
    class_line("sheet", model.score.sheet, out);
    // The space in "loop " makes the name as long as the other three, which keeps the colons in
    // one column.
    class_line("loop ", model.score.loop, out);
}

}  // namespace phipsi
