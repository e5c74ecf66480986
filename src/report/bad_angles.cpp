/*
 * Selects residues by their backbone angles and prints them in two passes over the used rows. The
 * first lists peptides whose omega is far from 180 degrees. The second copies residues outside the
 * allowed boxes, sorts the copies by phi and prints them once per quadrant, so each quadrant's
 * entries come out in ascending phi. A heading is written only when its first entry turns up.
 */
#include "report/bad_angles.hpp"

#include "report/residue_entry.hpp"
#include "report/sort_by_phi.hpp"
#include "text/fixed_fields.hpp"

#include <string_view>
#include <vector>

namespace phipsi {

// clang-format off
bool allowed(float p, float s)
{
    // Bounds are strict or inclusive box by box: D and E meet at phi -120, which belongs to E. For
    // example, (-60, -40) fails A to D and passes E.
    return (p < -50 && s > 100)                            // A
        || (p < -86 && 24 < s && s <= 100)                 // B
        || (40 < p && p < 55 && 23 < s && s < 82)          // C
        || (p < -120 && -75 < s && s < -40)                // D
        || (-120 <= p && p < -45 && -75 < s && s < -23)    // E
        || (p < -45 && s < -175);                          // F
}
// clang-format on

namespace {

void write_non_trans(Out& out, const ResidueTable& table)
{
    int32_t count = 0;
    for (std::size_t k = 0; k < table.used; ++k) {
        const Residue& r = table.rows[k];
        if (!r.omega.computed() || !r.phi.computed() || !r.psi.computed()) continue;
        float w = r.omega.degrees;
        // Degrees wrap at 180, so trans lies at both ends of the range: 175 and -175 are skipped,
        // while 0 and -160 are listed.
        if (!(-160.0f <= w && w <= 160.0f)) continue;
        if (++count == 1) {
            out.end_line();
            out.end_line();
            out.put_line("   List of non_trans peptide:");
            out.end_line();
            out.put_line("   Residue    phi    psi   OMEGA");
        }
        out.put("   ");
        put_residue(out, r, 3);  // the residue name without its chain character
        put_fixed(out, w, 7, 1);
        out.end_line();
    }
}

struct Quadrant {
    int lowphi, phimax, lowpsi, psimax;
    std::string_view heading;
};

// The order here is the print order. The lower bound is inclusive and the upper exclusive, so a
// phi of 0 goes to the right-hand side, not to both.
constexpr Quadrant quadrants[4] = {
    {-180, 0, 0, 180, "[[ UPPER LEFT ]] -180 < phi < 0, 0 < psi < 180"},
    {0, 180, 0, 180, "[[ UPPER RIGHT ]] 0 < phi < 180, 0 < psi < 180"},
    {-180, 0, -180, 0, "[[ LOWER LEFT ]] -180 < phi < 0, -180 < psi < 0"},
    {0, 180, -180, 0, "[[ LOWER RIGHT ]] 0 < phi < 180, -180 < psi < 0"},
};

void entries(Out& out, const Residue* const* line, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) put_entry(out, *line[i]);
    out.end_line();
}

}  // namespace

AngleLists write_angle_lists(Out& out, const ResidueTable& table, bool keep_glycine)
{
    write_non_trans(out, table);

    std::vector<Residue> bad;
    for (std::size_t k = 0; k < table.used; ++k) {
        const Residue& r = table.rows[k];
        if (!r.phi.computed() || !r.psi.computed()) continue;
        if (r.glycine && !keep_glycine) continue;
        if (allowed(r.phi.degrees, r.psi.degrees)) continue;
        bad.push_back(r);
    }
    if (bad.empty()) return AngleLists::no_bad_residue;

    out.end_line();
    out.end_line();
    out.put_line("   List of residues with bad angle:");
    sort_by_phi(bad);

    for (const Quadrant& q : quadrants) {
        // Pointers into bad stay valid because it is neither sorted nor resized after this point.
        const Residue* line[5];
        int32_t fill = 0;
        for (const Residue& r : bad) {
            float p = r.phi.degrees, s = r.psi.degrees;
            if (!(static_cast<float>(q.lowphi) <= p && p < static_cast<float>(q.phimax))) continue;
            if (!(static_cast<float>(q.lowpsi) <= s && s < static_cast<float>(q.psimax))) continue;
            if (++fill == 1) {
                out.end_line();
                out.put("   ");
                out.put_line(q.heading);
                put_entry_header(out);
                out.end_line();
            }
            // A full line is held until a sixth residue arrives, which then takes slot 1. Seven
            // residues print as 5 and 2; exactly five are left to the flush after the loop.
            if (fill == 6) {
                entries(out, line, 5);
                fill = 1;
            }
            line[fill - 1] = &r;
        }
        if (fill > 0) entries(out, line, fill);
    }
    return AngleLists::listed;
}

}  // namespace phipsi
