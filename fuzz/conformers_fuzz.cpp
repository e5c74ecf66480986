// Fuzz target: backbone rows of made-up models, checked against gemmi's own
// angles. The input describes chains residue by residue: a name, a number
// step (0 repeats the number: another residue name at the same position, as
// in microheterogeneity), an insertion code, which of N, CA, C and O exist,
// alternate conformers of them, chain breaks, wrong elements, and the
// backbone torsions from which the atoms are placed with ideal geometry.
//
// Oracle: the row of conformer X equals what gemmi computes (neighbours by
// Chain::previous_residue and next_residue, the C-N test have_peptide_bond,
// calculate_phi_psi and calculate_omega) on a copy of the model that keeps
// only the shared atoms and those of conformer X.
#include "structure/backbone_rows.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <gemmi/calculate.hpp>
#include <gemmi/polyheur.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace phipsi;
using gemmi::Position;

// The fourth atom from three, a bond length, a bond angle and a torsion.
Position place(const Position& a, const Position& b, const Position& c, double bond, double angle,
               double torsion)
{
    gemmi::Vec3 bc = (c - b).normalized();
    gemmi::Vec3 n = (b - a).cross(bc).normalized();
    gemmi::Vec3 m = n.cross(bc);
    double r = gemmi::rad(angle), t = gemmi::rad(torsion);
    gemmi::Vec3 d(-bond * std::cos(r), bond * std::sin(r) * std::cos(t), bond * std::sin(r) * std::sin(t));
    return Position(gemmi::Vec3(c) + bc * d.x + m * d.y + n * d.z);
}

const std::array<const char*, 8> names{"ALA", "GLY", "PRO", "MSE", "ILE", "HOH", "DAL", "PRO"};

struct Maker {
    FuzzedDataProvider& in;
    // The last three backbone atoms placed, to go on from.
    Position a{-1.2, 1.0, 0}, b{0, 1.4, 0}, c{1.0, 0.5, 0};

    double torsion() { return in.ConsumeIntegral<uint8_t>() * (360.0 / 256) - 180.0; }

    void atom(gemmi::Residue& r, const char* name, gemmi::El el, char altloc, const Position& p)
    {
        gemmi::Atom a;
        a.name = name;
        a.element = gemmi::Element(el);
        a.altloc = altloc;
        a.pos = p;
        a.occ = altloc ? 0.5f : 1.0f;
        r.atoms.push_back(a);
    }

    // One residue's atoms. letters: the conformers its backbone has (none,
    // or one or two letters); a residue of a microheterogeneous position has
    // one letter on every atom.
    void residue(gemmi::Residue& r, const std::string& letters, bool all_lettered)
    {
        uint8_t present = in.ConsumeIntegral<uint8_t>();
        if (all_lettered) present |= 7;                    // such variants keep a whole backbone
        if (!(present & 15)) present |= 8;                 // a file has no residue without atoms
        if (in.ConsumeIntegralInRange<int>(0, 15) == 0) {  // a chain break
            c = Position(gemmi::Vec3(c) + gemmi::Vec3(in.ConsumeIntegralInRange<int>(-40, 40) * 0.1, 3.0, 0));
        }
        double omega = in.ConsumeBool() ? 180.0 : torsion(), phi = torsion(), psi = torsion();
        Position n = place(a, b, c, 1.33, 116.2, psi);
        Position ca = place(b, c, n, 1.46, 121.7, omega);
        Position cc = place(c, n, ca, 1.52, 111.2, phi);
        Position o = place(n, ca, cc, 1.23, 120.5, psi + 180.0);
        a = n, b = ca, c = cc;
        const char* atoms[] = {"N", "CA", "C", "O"};
        gemmi::El els[] = {gemmi::El::N, gemmi::El::C, gemmi::El::C, gemmi::El::O};
        Position at[] = {n, ca, cc, o};
        for (int k = 0; k < 4; ++k) {
            if (!(present >> k & 1)) continue;
            gemmi::El el = els[k];
            if ((present & 0x80) && k == 1) el = gemmi::El::Ca;  // a calcium named CA
            // Which conformers this atom has: shared, or one atom per letter.
            bool split = all_lettered || (!letters.empty() && in.ConsumeBool());
            if (!split) {
                atom(r, atoms[k], el, '\0', at[k]);
                continue;
            }
            for (char l : letters) {
                double shift = in.ConsumeIntegralInRange<int>(-20, 20) * 0.05;
                atom(r, atoms[k], el, l,
                     Position(gemmi::Vec3(at[k]) + gemmi::Vec3(shift, -shift, shift * 0.5)));
            }
        }
    }
};

bool lettered(const gemmi::Residue& r)
{
    for (const gemmi::Atom& a : r.atoms)
        if (a.altloc) return true;
    return false;
}

void build(FuzzedDataProvider& in, gemmi::Structure& st)
{
    gemmi::Model model("1");
    int nchains = in.ConsumeIntegralInRange<int>(1, 2);
    for (int ci = 0; ci < nchains; ++ci) {
        gemmi::Chain chain(ci == 0 ? "A" : "B");
        Maker mk{in};
        int nres = in.ConsumeIntegralInRange<int>(1, 14);
        int seq = in.ConsumeIntegralInRange<int>(-3, 3);
        for (int i = 0; i < nres && in.remaining_bytes() > 0; ++i) {
            int step = in.ConsumeIntegralInRange<int>(0, 3);
            // The same number again: a second residue name at the position
            // before, which must then have no conformers of its own; each of
            // the two gets one letter on all its atoms.
            bool variant = step == 0 && i > 0 && !lettered(chain.residues.back()) &&
                           chain.residues.back().get_n() && chain.residues.back().get_ca() &&
                           chain.residues.back().get_c();
            seq += variant ? 0 : step == 0 || step == 3 ? 1 : step;
            char icode =
                variant ? chain.residues.back().seqid.icode : "   AB"[in.ConsumeIntegralInRange<int>(0, 4)];
            gemmi::Residue r;
            r.name = names[in.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)];
            r.seqid = gemmi::SeqId(seq, icode);
            r.entity_type = gemmi::EntityType::Polymer;
            if (variant) {
                for (gemmi::Atom& a : chain.residues.back().atoms) a.altloc = 'A';
                mk.residue(r, "B", true);
            } else {
                int kind = in.ConsumeIntegralInRange<int>(0, 3);
                mk.residue(r, kind == 0 ? "" : kind == 1 ? "A" : kind == 2 ? "AB" : "B", false);
            }
            chain.residues.push_back(r);
        }
        model.chains.push_back(chain);
    }
    st.models.push_back(model);
}

// The model with only the shared atoms and those of conformer x (all atoms
// when x is blank). The other residue name of a microheterogeneous position
// is dropped; a residue whose atoms all belong to other conformers stays, as
// a gap in conformer x.
gemmi::Model conformer(const gemmi::Model& model, char x)
{
    gemmi::Model out = model;
    if (!x) return out;
    for (gemmi::Chain& ch : out.chains) {
        for (gemmi::Residue& r : ch.residues)
            gemmi::vector_remove_if(r.atoms, [x](const gemmi::Atom& a) { return a.altloc && a.altloc != x; });
        std::vector<gemmi::Residue> kept;
        for (std::size_t i = 0; i < ch.residues.size(); ++i) {
            const gemmi::Residue& r = ch.residues[i];
            bool shared = (i > 0 && ch.residues[i - 1].seqid == r.seqid) ||
                          (i + 1 < ch.residues.size() && ch.residues[i + 1].seqid == r.seqid);
            if (!r.atoms.empty() || !shared) kept.push_back(r);
        }
        ch.residues = kept;
    }
    return out;
}

// What a failed check needs for a reader to see why: the model and the rows.
[[noreturn]] void broken(const char* what, const gemmi::Model& model, const std::vector<BackboneRow>& rows,
                         std::size_t at)
{
    std::fprintf(stderr, "fuzz_conformers: %s (row %zu)\n", what, at);
    for (const gemmi::Chain& ch : model.chains)
        for (const gemmi::Residue& r : ch.residues)
            for (const gemmi::Atom& a : r.atoms)
                std::fprintf(stderr, "  %s %s%c %s %s %c %s %.3f %.3f %.3f\n", ch.name.c_str(),
                             r.seqid.num.str().c_str(), r.seqid.icode, r.name.c_str(), a.name.c_str(),
                             a.altloc ? a.altloc : '.', a.element.name(), a.pos.x, a.pos.y, a.pos.z);
    for (const BackboneRow& r : rows) {
        auto angle = [](std::optional<double> v) { return v ? std::to_string(*v) : std::string("-"); };
        std::fprintf(stderr, "  row %s %d%c %c %s first=%d prePro=%d phi=%s psi=%s omega=%s\n",
                     r.chain.c_str(), r.seqnum, r.icode, r.altloc ? r.altloc : '.', r.resname.c_str(),
                     r.counted_conformer, r.before_proline, angle(r.phi).c_str(), angle(r.psi).c_str(),
                     angle(r.omega).c_str());
    }
    std::abort();
}

bool same(std::optional<double> got, double want)
{
    if (std::isnan(want)) return !got;
    if (!got || !(*got > -180.0 && *got <= 180.0)) return false;
    return std::fabs(std::remainder(*got - want, 360.0)) < 1e-9;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    gemmi::Structure st;
    build(in, st);
    std::vector<BackboneRow> rows = backbone_rows(st, Selection{});

    const gemmi::Model& model = st.models[0];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BackboneRow& row = rows[i];
        bool first = i == 0 || rows[i - 1].chain != row.chain || rows[i - 1].seqnum != row.seqnum ||
                     rows[i - 1].icode != row.icode;
        if (row.counted_conformer != (row.altloc == '\0' || row.altloc == 'A') || row.model != 1)
            broken("counted conformer", model, rows, i);
        if (!first && !(row.altloc > rows[i - 1].altloc)) broken("letters out of order", model, rows, i);

        gemmi::Model copy = conformer(model, row.altloc);
        const gemmi::Chain* chain = copy.find_chain(row.chain);
        if (!chain) broken("no such chain", model, rows, i);
        gemmi::SeqId id(row.seqnum, row.icode);
        const gemmi::Residue* res = nullptr;
        for (const gemmi::Residue& r : chain->residues)
            if (r.seqid == id && r.get_n() && r.get_ca() && r.get_c()) {
                res = &r;
                break;
            }
        if (!res || row.resname != res->name) broken("no such residue in the conformer", model, rows, i);
        const gemmi::Residue* prev = chain->previous_residue(*res);
        const gemmi::Residue* next = chain->next_residue(*res);
        if (prev && !gemmi::have_peptide_bond(*prev, *res)) prev = nullptr;
        if (next && !gemmi::have_peptide_bond(*res, *next)) next = nullptr;
        auto phipsi = gemmi::calculate_phi_psi(prev, *res, next);
        double omega = prev ? gemmi::calculate_omega(*prev, *res) : NAN;
        if (!same(row.phi, gemmi::deg(phipsi[0])) || !same(row.psi, gemmi::deg(phipsi[1])) ||
            !same(row.omega, gemmi::deg(omega)))
            broken(("angles differ from gemmi's: " + std::to_string(gemmi::deg(phipsi[0])) + " " +
                    std::to_string(gemmi::deg(phipsi[1])) + " " + std::to_string(gemmi::deg(omega)))
                       .c_str(),
                   model, rows, i);
        if (row.before_proline != (next && next->name == "PRO")) broken("before proline", model, rows, i);
    }

    // A residue with a whole backbone and no conformer anywhere near has
    // exactly one row, without a letter.
    std::size_t at = 0;
    for (const gemmi::Chain& ch : model.chains)
        for (std::size_t k = 0; k < ch.residues.size(); ++k) {
            const gemmi::Residue& r = ch.residues[k];
            bool plain = !lettered(r) && (k == 0 || !lettered(ch.residues[k - 1])) &&
                         (k + 1 == ch.residues.size() || !lettered(ch.residues[k + 1])) &&
                         (k == 0 || ch.residues[k - 1].seqid != r.seqid) &&
                         (k + 1 == ch.residues.size() || ch.residues[k + 1].seqid != r.seqid);
            if (!plain || !r.get_n() || !r.get_ca() || !r.get_c()) continue;
            while (at < rows.size() && !(rows[at].chain == ch.name && rows[at].seqnum == *r.seqid.num &&
                                         rows[at].icode == r.seqid.icode))
                ++at;
            if (at == rows.size() || rows[at].altloc != '\0')
                broken("no row of a plain residue", model, rows, at);
            if (at + 1 < rows.size() && rows[at + 1].chain == ch.name &&
                rows[at + 1].seqnum == *r.seqid.num && rows[at + 1].icode == r.seqid.icode)
                broken("two rows of a plain residue", model, rows, at);
        }
    return 0;
}
