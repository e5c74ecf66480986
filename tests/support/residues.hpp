// Test support: residue table rows from their printed items.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "residues/residue_table.hpp"
#include "text/number_text.hpp"

namespace phipsi::test {

// The printed values 2000 (never computed) and 1000 (bad geometry) stand
// for those states; any other value is a computed angle.
inline Angle angle(float v)
{
    if (v == 2000.0f) return Angle{};
    if (v == 1000.0f) return Angle::bad();
    return Angle::of(v);
}

// A residue numbered |n|, a glycine when n < 0.
inline Residue residue(const char label[4], int32_t n, float phi, float psi, float omega = 180.0f,
                       char symbol = 'A')
{
    Residue r;
    std::memcpy(r.label.data(), label, 4);
    r.number = std::abs(n);
    r.number_text = number_text(n);
    r.glycine = n < 0;
    r.symbol = symbol;
    r.phi = angle(phi);
    r.psi = angle(psi);
    r.omega = angle(omega);
    return r;
}

// Puts r into slot k (1-based), growing the table; every slot up to the
// highest one set is used.
inline void set_slot(ResidueTable& t, std::size_t k, const Residue& r)
{
    if (t.rows.size() < k) t.rows.resize(k, residue("ALAA", 0, 2000.0f, 2000.0f, 2000.0f));
    t.rows[k - 1] = r;
    if (k > t.used) t.used = k;
}

}  // namespace phipsi::test
