// What every reading of backbone angles from a gemmi structure shares: the
// walk over models and chains a selection wants, a chain split into residue
// positions, the peptide-bond test and the dihedral angle. The rows of the
// tables and phenix.ramalyze's choice of residues differ in their rules, not
// in these.
#pragma once
#include <optional>
#include <span>
#include <vector>

#include <gemmi/model.hpp>

#include "structure/selection.hpp"

namespace phipsi {

// C(i-1)-N(i) shorter than `max_distance` angstroms is a peptide bond.
struct PeptideLink {
    double max_distance;
    bool operator()(const gemmi::Position& c, const gemmi::Position& n) const
    {
        return c.dist_sq(n) < max_distance * max_distance;
    }
    bool operator()(const gemmi::Atom* c, const gemmi::Atom* n) const
    {
        return c && n && (*this)(c->pos, n->pos);
    }
};

// gemmi's have_peptide_bond: 1.5 times the ideal 1.341 A.
inline constexpr PeptideLink gemmi_peptide_link{1.5 * 1.341};
// mmtbx's conformation-dependent library, which phenix.ramalyze walks with.
inline constexpr PeptideLink phenix_peptide_link{2.0};

// Degrees in (-180, 180]; nothing when an atom is missing or three of the
// four are on one line (the angle is undefined there, not zero).
std::optional<double> dihedral(const gemmi::Atom* a, const gemmi::Atom* b, const gemmi::Atom* c,
                               const gemmi::Atom* d);
// The same on plain positions, for readers of other sources (a trajectory's
// frames), so that they get the angles the structure files get.
std::optional<double> dihedral(const gemmi::Position& a, const gemmi::Position& b, const gemmi::Position& c,
                               const gemmi::Position& d);

// The model's number as the file gives it; `index` (1-based) when its name
// is not a number.
int model_number(const gemmi::Model& model, int index);

// One residue position of a chain: consecutive gemmi residues with one number
// and insertion code. More than one where alternate conformers differ in
// name (microheterogeneity).
using Position = std::span<const gemmi::Residue>;

// The chain's positions in file order.
std::vector<Position> positions(const gemmi::Chain& chain);

// Calls `visit(model_number, chain)` for every chain of every model the
// selection wants, in file order.
template <class Visit>
void walk_chains(const gemmi::Structure& st, const Selection& selection, Visit&& visit)
{
    for (std::size_t m = 0; m < st.models.size(); ++m) {
        const int number = model_number(st.models[m], static_cast<int>(m) + 1);
        if (!selection.wants_model(number)) continue;
        for (const gemmi::Chain& chain : st.models[m].chains)
            if (selection.wants_chain(chain.name)) visit(number, st.models[m], chain);
    }
}

}  // namespace phipsi
