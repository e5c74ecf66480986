/*
 * Writes one colon-separated line per selected residue and then the summary counts and
 * percentages. The residue lines go through the caller's TextBlocks, which is told each time a
 * line is complete; the summary is appended to the same text afterwards. The small helpers keep
 * columns aligned and numbers at two decimals.
 */
#include "formats/ramalyze_text.hpp"

#include <cstdio>
#include <string_view>

namespace phipsi {

namespace {

// Phenix names the classes in its own words here.
std::string_view phenix_type(RamaClass c)
{
    switch (c) {
    case RamaClass::General: return "General";
    case RamaClass::Glycine: return "Glycine";
    case RamaClass::TransPro: return "Trans-proline";
    case RamaClass::CisPro: return "Cis-proline";
    case RamaClass::PrePro: return "Pre-proline";
    case RamaClass::IleVal: return "Isoleucine or valine";
    }
    return "General";
}

// Right-aligned in `width` columns, never cut, as printf's %Ns does.
void append_right(std::string& out, std::string_view text, std::size_t width)
{
    if (text.size() < width) out.append(width - text.size(), ' ');
    out.append(text);
}

// The value must print in fewer than 64 characters: n is the length snprintf wanted, and append
// reads that many from the buffer.
void append_fixed2(std::string& out, double value)
{
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%.2f", value);
    out.append(text, static_cast<std::size_t>(n));
}

// An empty selection gives 0 rather than a division by zero; 3 of 400 gives 0.75.
double percent(long part, long whole) { return whole == 0 ? 0.0 : static_cast<double>(part) / whole * 100.0; }

}  // namespace

void write_ramalyze(const RamalyzeSelection& selection, TextBlocks& blocks)
{
    // This reference is used again after each line_end, so it relies on text() naming the same
    // string throughout.
    std::string& out = blocks.text();
    out += "residue:score%:phi:psi:evaluation:type\n";
    for (const RamalyzeResidue& r : selection.residues) {
        append_right(out, r.chain, 2);
        append_right(out, r.resseq, 4);
        out += r.icode;
        // A residue without an altloc still fills its column. With a blank icode, chain A, number
        // 12 and GLY this gives " A  12  GLY".
        out += r.altloc == '\0' ? ' ' : r.altloc;
        append_right(out, r.resname, 3);
        out += ':';
        append_fixed2(out, r.validation.score_percent());
        out += ':';
        append_fixed2(out, r.phi);
        out += ':';
        append_fixed2(out, r.psi);
        out += ':';
        out += evaluation_name(r.validation.evaluation);
        out += ':';
        out += phenix_type(r.validation.rama_class);
        out += '\n';
        // Called after the newline, so the residue's line is complete by then.
        blocks.line_end();
    }
    const Tally& s = selection.summary;
    const long total = s.total();
    out += "SUMMARY: " + std::to_string(s.favored) + " Favored, " + std::to_string(s.allowed) + " Allowed, " +
           std::to_string(s.outliers) + " Outlier out of " + std::to_string(total) +
           " residues (altloc A where applicable)\n";
    out += "SUMMARY: ";
    // Both percentages are taken of the same total as the counts above.
    append_fixed2(out, percent(s.outliers, total));
    out += "% outliers (Goal: < 0.2%)\nSUMMARY: ";
    append_fixed2(out, percent(s.favored, total));
    out += "% favored (Goal: > 98%)\n";
}

}  // namespace phipsi
