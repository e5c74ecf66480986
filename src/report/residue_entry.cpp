/*
 * Formats one residue in fixed columns, so that entries line up under the repeated header.
 */
#include "report/residue_entry.hpp"

#include "text/fixed_fields.hpp"

#include <string_view>

namespace phipsi {

float printed_degrees(const Angle& a)
{
    switch (a.state) {
    case AngleState::not_computed: return 2000.0f;
    case AngleState::bad_geometry: return 1000.0f;
    case AngleState::computed: break;
    }
    return a.degrees;
}

void put_residue(Out& out, const Residue& r, int width)
{
    // The label holds 4 characters, so width must not exceed 4. A width of 4 gives 23 characters
    // in all, 3 gives 22.
    out.put(std::string_view(r.label.data(), static_cast<std::size_t>(width)));
    out.put(std::string_view(r.number_text.data(), 4));
    out.put(' ');
    put_fixed(out, printed_degrees(r.phi), 7, 1);
    put_fixed(out, printed_degrees(r.psi), 7, 1);
}

void put_entry(Out& out, const Residue& r)
{
    out.put("  ");
    put_residue(out, r, 4);
}

void put_entry_header(Out& out)
{
    for (int i = 0; i < 5; ++i) out.put("   Residue    phi    psi ");
}

}  // namespace phipsi
