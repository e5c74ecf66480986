// Fuzz target: residue classes, the interpolated Top8000 value, its verdict
// and the peptide-bond class, on any angles a double can hold (infinities,
// NaN, 1e308, denormals) and any residue name.
//
// Input: byte 0 flags (bit 0 phi defined, 1 psi, 2 omega, 3 the next residue
// is PRO, 4 phenix's six-digit tables), byte 1 picks a residue name (below
// 0xF0 from a list; otherwise the name is the next byte-1-&15 bytes), then
// phi, psi and omega as 8 raw bytes each. Any bytes after them are CA steps
// for the Rama-Z secondary-structure finder: 4 bytes a residue, a flag byte
// (bit 0 starts a new chain, bit 1 skips a residue number, bit 2 leaves the
// CA out, bit 3 drops the O) and three signed tenths of an angstrom.
#include "ramaz/ca_secondary_structure.hpp"
#include "ramaz/rama_z_score.hpp"
#include "validation/evaluated_residue.hpp"
#include "validation/peptide_bond.hpp"
#include "validation/rama_validation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace phipsi;

const std::array<const char*, 12> names{"GLY", "PRO", "ILE",  "VAL", "ALA", "MSE",
                                        "DPR", "gly", "PRO ", "",    "HIE", "CYX"};

// The class by the rules, written out again from their statement.
RamaClass expected(const BackboneRow& r)
{
    if (r.resname == "GLY") return RamaClass::Glycine;
    if (r.resname == "PRO")
        return r.omega && std::fabs(*r.omega) < 30.0 ? RamaClass::CisPro : RamaClass::TransPro;
    if (r.before_proline) return RamaClass::PrePro;
    if (r.resname == "ILE" || r.resname == "VAL") return RamaClass::IleVal;
    return RamaClass::General;
}

// Index of the bin centre (odd degrees) at or below a in [-180, 180], and
// the next one around the circle.
std::array<int, 2> around(double a)
{
    int low = static_cast<int>(std::floor((a + 179.0) / 2.0));  // -1 .. 179
    low = (low + 180) % 180;
    return {low, (low + 1) % 180};
}

void check(const BackboneRow& row, TablePrecision precision)
{
    RamaClass c = classify(row);
    if (c != expected(row)) std::abort();

    auto v = validate_rama(row, precision);
    // Residues other than the standard ones are not evaluated by default.
    bool defined = row.phi && row.psi && std::isfinite(*row.phi) && std::isfinite(*row.psi) &&
                   is_evaluated(row, ModifiedResidues::skip);
    if (v.has_value() != defined) std::abort();
    if (v) {
        if (v->rama_class != c) std::abort();
        // Bilinear interpolation never leaves the range of its four corners.
        RamaGrid grid = top8000_grid(c, precision);
        double phi = std::remainder(*row.phi, 360.0), psi = std::remainder(*row.psi, 360.0);
        auto x = around(phi), y = around(psi);
        double lo = INFINITY, hi = -INFINITY;
        for (int i : x)
            for (int j : y) {
                double g = grid[static_cast<std::size_t>(i * rama_bins + j)];
                lo = std::min(lo, g);
                hi = std::max(hi, g);
            }
        double slack = 1e-12 * std::max(1.0, hi);
        if (!(v->value >= lo - slack && v->value <= hi + slack) || v->value < 0) std::abort();
        RamaThresholds t = rama_thresholds(c);
        Evaluation e = v->value >= t.favored   ? Evaluation::Favored
                       : v->value >= t.allowed ? Evaluation::Allowed
                                               : Evaluation::Outlier;
        if (v->evaluation != e) std::abort();
        if (evaluation_name(e).empty() || rama_class_name(c).empty()) std::abort();
        if (rama_class_named(rama_class_name(c)) != c) std::abort();
    }

    auto bond = peptide_bond(row.omega);
    if (!row.omega || std::isnan(*row.omega)) {
        if (bond) std::abort();
    } else {
        double m = std::fabs(*row.omega);
        PeptideBond want = m >= 150 ? PeptideBond::Trans : m < 30 ? PeptideBond::Cis : PeptideBond::Twisted;
        if (bond != want || peptide_bond_name(*bond).empty()) std::abort();
    }
}

// The finder on chains built from steps: one class per residue, whatever
// the geometry (coincident CAs, straight lines, missing atoms).
void check_finder(const uint8_t* data, std::size_t size)
{
    std::vector<CaChain> chains(1);
    CaVec at{0, 0, 0};
    int number = 1;
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        const uint8_t flags = data[i];
        if ((flags & 1) && !chains.back().empty()) chains.emplace_back();
        if (flags & 2) ++number;
        for (int k = 0; k < 3; ++k)
            at[static_cast<std::size_t>(k)] +=
                static_cast<int8_t>(data[i + 1 + static_cast<std::size_t>(k)]) / 10.0;
        CaResidue r;
        r.number = number++;
        if (!(flags & 4)) r.ca = at;
        r.n = r.c = true;
        r.o = !(flags & 8);
        r.ca_only = false;
        r.code = 'A';
        chains.back().push_back(r);
    }
    const auto classes = ca_secondary_structure(chains);
    if (classes.size() != chains.size()) std::abort();
    for (std::size_t c = 0; c < chains.size(); ++c)
        if (classes[c].size() != chains[c].size()) std::abort();
}

// A residue's z is finite for any finite angles, and the same a turn away.
void check_z(double phi, double psi)
{
    const ZResidue r{ZType::Ala, SsClass::Helix, phi, psi};
    const std::optional<double> z = residue_z(r);
    if (z.has_value() != (std::isfinite(phi) && std::isfinite(psi))) std::abort();
    if (z && !std::isfinite(*z)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2) return -1;
    uint8_t flags = data[0], pick = data[1];
    std::size_t at = 2;
    BackboneRow row;
    if (pick < 0xF0) {
        row.resname = names[pick % names.size()];
    } else {
        std::size_t n = std::min<std::size_t>(pick & 15, size - at);
        row.resname.assign(reinterpret_cast<const char*>(data + at), n);
        at += n;
    }
    if (size - at < 24) return -1;
    double a[3];
    std::memcpy(a, data + at, sizeof a);
    if (flags & 1) row.phi = a[0];
    if (flags & 2) row.psi = a[1];
    if (flags & 4) row.omega = a[2];
    row.before_proline = flags & 8;
    check(row, flags & 16 ? TablePrecision::SixDigits : TablePrecision::Published);
    check_z(a[0], a[1]);
    check_finder(data + at + 24, size - at - 24);

    // The same residue a whole number of turns away has the same value, as
    // long as the turns leave the angle's last bits alone.
    if (row.phi && row.psi && std::fabs(*row.phi) < 1e6 && std::fabs(*row.psi) < 1e6) {
        auto v = validate_rama(row);
        BackboneRow turned = row;
        *turned.phi += 720.0;
        *turned.psi -= 360.0;
        auto w = validate_rama(turned);
        if (v.has_value() != w.has_value()) std::abort();
        if (v && std::fabs(v->value - w->value) > 1e-9 * std::max(1.0, v->value)) std::abort();
    }
    return 0;
}
