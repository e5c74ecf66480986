/*
 * Writes two reports from the shared residue table: peptides whose omega is far from 180, then
 * residues outside the allowed phi/psi boxes, grouped by quadrant. The order matters: the second
 * pass overwrites the low slots with the bad residues and sorts them, while omega stays where it
 * was, so afterwards a slot's omega may belong to another residue.
 */
#include "plot/badlist.hpp"

#include "driver/blocks.hpp"
#include "driver/entry.hpp"
#include "driver/runend.hpp"
#include "plot/qsort.hpp"

#include <cstring>
#include <string_view>

namespace phipsi {

// The edges decide close cases: at phi -90, psi 100 falls in B, but at phi -60 it is in no box,
// since A needs psi above 100.
bool allowed(float p, float s)
{
    return (p < -50 && s > 100)                                // A
        || (p < -86 && 24 < s && s <= 100)                     // B
        || (40 < p && p < 55 && 23 < s && s < 82)              // C
        || (p < -120 && -75 < s && s < -40)                    // D
        || (-120 <= p && p < -45 && -75 < s && s < -23)        // E
        || (p < -45 && s < -175);                              // F
}

namespace {

void nontrans(Out& iout)
{
    int32_t count = 0;
    for (int k = 1; k <= atom.nuse; ++k) {
        float w = oth.omega[k];
        // An omega of 1000, which torsion returns for no value, is outside the range and skipped;
        // NaN is skipped too, because the test is negated.
        if (!(-160.0f <= w && w <= 160.0f) || atom.phi[k] > 999 || atom.psi[k] > 999) continue;
        if (++count == 1) {
            eol(iout);
            eol(iout);
            line(iout, "   List of non_trans peptide:");
            eol(iout);
            line(iout, "   Residue    phi    psi   OMEGA");
        }
        put(iout, "   ");
        putresidue(iout, k, 3);  // the residue name without its chain character
        putfix(iout, w, 7, 1);
        eol(iout);
    }
}

struct Quadrant {
    int lowphi, phimax, lowpsi, psimax;
    std::string_view heading;
};

constexpr Quadrant quadrants[4] = {
    {-180, 0, 0, 180, "[[ UPPER LEFT ]] -180 < phi < 0, 0 < psi < 180"},
    {0, 180, 0, 180, "[[ UPPER RIGHT ]] 0 < phi < 180, 0 < psi < 180"},
    {-180, 0, -180, 0, "[[ LOWER LEFT ]] -180 < phi < 0, -180 < psi < 0"},
    {0, 180, -180, 0, "[[ LOWER RIGHT ]] 0 < phi < 180, -180 < psi < 0"},
};

void entries(Out& iout, const int32_t* slots, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) putentry(iout, slots[i]);
    eol(iout);
}

}  // namespace

void badlist(Out& iout, int32_t noglycine)
{
    nontrans(iout);

    int32_t m = 0;
    for (int k = 1; k <= atom.nuse; ++k) {
        float p = atom.phi[k], s = atom.psi[k];
        if (p > 999 || s > 999) continue;
        if (atom.resnum[k] < 0 && noglycine > 0) continue;
        if (allowed(p, s)) continue;
        ++m;  // m <= k: slot k is read before anything overwrites it
        // A negative number marks a glycine; the compacted slots hold the plain number.
        atom.resnum[m] = atom.resnum[k] < 0 ? -atom.resnum[k] : atom.resnum[k];
        std::memmove(cha.label[m], cha.label[k], 4);
        atom.phi[m] = p;
        atom.psi[m] = s;
    }
    if (m == 0) endrun(0);

    eol(iout);
    eol(iout);
    line(iout, "   List of residues with bad angle:");
    qsort(m);

    for (const Quadrant& q : quadrants) {
        int32_t buffer[5];
        int32_t fill = 0;
        for (int k = 1; k <= m; ++k) {
            float p = atom.phi[k], s = atom.psi[k];
            if (!(static_cast<float>(q.lowphi) <= p && p < static_cast<float>(q.phimax))) continue;
            if (!(static_cast<float>(q.lowpsi) <= s && s < static_cast<float>(q.psimax))) continue;
            if (++fill == 1) {
                eol(iout);
                put(iout, "   ");
                line(iout, q.heading);
                putentryheader(iout);
                eol(iout);
            }
            // The sixth hit flushes five and takes the first place: with 7 hits, 5 are written
            // here and 2 after the loop. Restarting at 1 instead of 0 keeps the heading from being
            // printed again.
            if (fill == 6) {
                entries(iout, buffer, 5);
                fill = 1;
            }
            buffer[fill - 1] = k;
        }
        if (fill > 0) entries(iout, buffer, fill);
    }
}

}  // namespace phipsi
