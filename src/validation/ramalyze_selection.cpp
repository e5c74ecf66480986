#include "validation/ramalyze_selection.hpp"

#include <gemmi/model.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string_view>
#include <unordered_set>

#include "validation/interpolation.hpp"

namespace phipsi {

namespace {

bool is_standard_amino_acid(const std::string& resname) {
    static constexpr std::array<std::string_view, 21> names{
        "GLY", "ALA", "VAL", "LEU", "ILE", "MET", "MSE", "PRO", "PHE", "TRP", "SER",
        "THR", "ASN", "GLN", "TYR", "CYS", "LYS", "ARG", "HIS", "ASP", "GLU"};
    return std::find(names.begin(), names.end(), resname) != names.end();
}

bool is_looked_at(const std::string& atom_name) {
    return atom_name == "N" || atom_name == "CA" || atom_name == "C" || atom_name == "O" ||
           atom_name == "CB" || atom_name == "H";
}

// One atom phenix looks at, with the residue it came from: alternate residue
// names at one position (microheterogeneity) are separate gemmi residues.
struct SelectedAtom {
    const gemmi::Residue* residue;
    const gemmi::Atom* atom;
};

// All residues of a chain at one position (number and insertion code).
struct ResidueSite {
    const gemmi::Residue* first;
    std::vector<SelectedAtom> atoms;
};

// A residue as one conformer sees it: the atoms without an altloc and those
// of the conformer's.
struct ConformerResidue {
    const ResidueSite* site = nullptr;
    const std::string* resname = nullptr;
    const gemmi::Atom* n = nullptr;
    const gemmi::Atom* ca = nullptr;
    const gemmi::Atom* c = nullptr;
    bool in_conformer = false;    // has an atom of the conformer's altloc
    bool c_in_conformer = false;  // has a C atom of it
    bool n_in_conformer = false;  // has an N atom of it
};

std::vector<ResidueSite> sites_of(const gemmi::Chain& chain) {
    std::vector<ResidueSite> sites;
    for (const gemmi::Residue& residue : chain.residues) {
        const bool same = !sites.empty() && sites.back().first->seqid.num == residue.seqid.num &&
                          sites.back().first->seqid.icode == residue.seqid.icode;
        if (!same) sites.push_back({&residue, {}});
        for (const gemmi::Atom& atom : residue.atoms)
            if (is_looked_at(atom.name)) sites.back().atoms.push_back({&residue, &atom});
    }
    std::erase_if(sites, [](const ResidueSite& p) { return p.atoms.empty(); });
    return sites;
}

// The altlocs of a chain in order of first appearance; one blank conformer
// when it has none.
std::vector<char> conformers_of(const std::vector<ResidueSite>& sites) {
    std::vector<char> altlocs;
    for (const ResidueSite& p : sites)
        for (const SelectedAtom& a : p.atoms)
            if (a.atom->altloc != '\0' && std::find(altlocs.begin(), altlocs.end(), a.atom->altloc) == altlocs.end())
                altlocs.push_back(a.atom->altloc);
    if (altlocs.empty()) altlocs.push_back('\0');
    return altlocs;
}

std::optional<ConformerResidue> in_conformer(const ResidueSite& p, char altloc) {
    ConformerResidue r;
    r.site = &p;
    const std::string* blank_name = nullptr;
    // Shared atoms first: a name is looked up in them before the conformer's.
    for (const bool shared : {true, false}) {
        for (const SelectedAtom& a : p.atoms) {
            const char own = a.atom->altloc;
            if (shared ? own != '\0' : (own == '\0' || own != altloc)) continue;
            if (shared && !blank_name) blank_name = &a.residue->name;
            const std::string& name = a.atom->name;
            if (!shared) {
                r.in_conformer = true;
                r.c_in_conformer = r.c_in_conformer || name == "C";
                r.n_in_conformer = r.n_in_conformer || name == "N";
                if (!r.resname) r.resname = &a.residue->name;
            }
            if (name == "N" && !r.n) r.n = a.atom;
            if (name == "CA" && !r.ca) r.ca = a.atom;
            if (name == "C" && !r.c) r.c = a.atom;
        }
    }
    if (!r.resname) r.resname = blank_name;
    if (!r.resname) return std::nullopt;  // the position has no atom in this conformer
    return r;
}

bool linked(const ConformerResidue& before, const ConformerResidue& after) {
    if (!before.c || !after.n) return false;
    return before.c->pos.dist_sq(after.n->pos) < 4.0;
}

// Degrees, computed the way cctbx computes a dihedral (acos of the normals'
// angle, sign from the middle bond), so both agree to the last bits.
std::optional<double> dihedral(const gemmi::Atom* a, const gemmi::Atom* b, const gemmi::Atom* c,
                               const gemmi::Atom* d) {
    if (!a || !b || !c || !d) return std::nullopt;
    const gemmi::Vec3 d01 = a->pos - b->pos;
    const gemmi::Vec3 d21 = c->pos - b->pos;
    const gemmi::Vec3 d23 = c->pos - d->pos;
    const gemmi::Vec3 n0121 = d01.cross(d21);
    const gemmi::Vec3 n2123 = d21.cross(d23);
    const double norm0121 = n0121.length_sq();
    const double norm2123 = n2123.length_sq();
    if (norm0121 == 0 || norm2123 == 0) return std::nullopt;
    const double cosine = std::max(-1.0, std::min(1.0, n0121.dot(n2123) / std::sqrt(norm0121 * norm2123)));
    double angle = std::acos(cosine);
    if (d21.dot(n0121.cross(n2123)) < 0) angle *= -1;
    return angle / (std::numbers::pi / 180.0);
}

std::string right_aligned(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// Hybrid-36, as a PDB file writes numbers beyond 9999 in four columns.
std::string hybrid36(int value) {
    static constexpr std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int rest = value - 10000 + 10 * 36 * 36 * 36;
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i, rest /= 36) text[static_cast<std::size_t>(i)] = digits[static_cast<std::size_t>(rest % 36)];
    return text;
}

std::string resseq_text(int number, bool pdb) {
    if (pdb && number > 9999 && number < 10000 + 26 * 36 * 36 * 36) return hybrid36(number);
    return right_aligned(std::to_string(number), 4);
}

// A model as phenix names it: the MODEL record's number, four wide, for PDB
// files that have MODEL records; for mmCIF the model number when there are
// several models; nothing otherwise.
struct ModelId {
    std::string id;
    // Phenix reads a residue's altloc from a fixed column of its atom labels,
    // which is a column of the model label when there is one: the tens digit
    // of the model number, or blank below 10. That character replaces every
    // real altloc.
    std::optional<char> altloc_column;
};

ModelId model_id(const gemmi::Structure& st, const gemmi::Model& model, bool pdb_model_records) {
    const bool pdb = st.input_format == gemmi::CoorFormat::Pdb;
    ModelId m;
    if (pdb ? pdb_model_records : st.models.size() > 1) {
        m.id = pdb ? right_aligned(model.name, 4) : model.name;
        m.altloc_column = right_aligned(model.name, 4)[2];
    }
    return m;
}

struct Found {
    RamalyzeResidue residue;
    std::string model;  // sorts as phenix sorts model IDs
    int number;
};

class Walker {
public:
    Walker(RamalyzeSelection& out, std::vector<Found>& found, bool pdb, const Selection& wanted)
        : out_(out), found_(found), pdb_(pdb), wanted_(wanted) {}

    void chain(const ModelId& model, const gemmi::Chain& chain) {
        const std::vector<ResidueSite> sites = sites_of(chain);
        for (const char altloc : conformers_of(sites)) {
            std::vector<ConformerResidue> window;
            for (const ResidueSite& p : sites) {
                std::optional<ConformerResidue> r = in_conformer(p, altloc);
                if (!r || !is_standard_amino_acid(*r->resname)) continue;
                window.push_back(*r);
                if (window.size() > 3) window.erase(window.begin());
                while (window.size() >= 2 && !all_linked(window)) window.erase(window.begin());
                if (window.size() == 3) centre(model, chain.name, altloc, window);
            }
        }
    }

private:
    static bool all_linked(const std::vector<ConformerResidue>& w) {
        for (std::size_t i = 1; i < w.size(); ++i)
            if (!linked(w[i - 1], w[i])) return false;
        return true;
    }

    void centre(const ModelId& model, const std::string& chain, char altloc,
                const std::vector<ConformerResidue>& w) {
        const ConformerResidue& before = w[0];
        const ConformerResidue& self = w[1];
        const ConformerResidue& after = w[2];
        if (!self.n || !self.ca || !self.c) return;
        const std::optional<double> phi = dihedral(before.c, self.n, self.ca, self.c);
        const std::optional<double> psi = dihedral(self.n, self.ca, self.c, after.n);
        if (!phi || !psi) return;

        BackboneRow row;
        row.resname = *self.resname;
        row.before_proline = *after.resname == "PRO";
        // The omega that decides cis-Pro needs N, CA and C of the residue before.
        if (before.n) row.omega = dihedral(before.ca, before.c, self.n, self.ca);
        row.phi = phi;
        row.psi = psi;

        char label = self.in_conformer || before.c_in_conformer || after.n_in_conformer ? altloc : '\0';
        if (model.altloc_column) label = *model.altloc_column == ' ' ? '\0' : *model.altloc_column;
        const gemmi::Residue& residue = *self.site->first;
        if (!wanted_.wants_residue(residue.seqid.num.value, residue.seqid.icode)) return;
        RamalyzeResidue result;
        result.chain = chain;
        result.resseq = resseq_text(residue.seqid.num.value, pdb_);
        result.icode = residue.seqid.icode;
        result.altloc = label;
        result.resname = *self.resname;
        result.phi = *phi;
        result.psi = *psi;
        result.validation = *validate_rama(row, TablePrecision::SixDigits);

        // Phenix keys a residue by these texts run together.
        std::string key = model.id + chain + result.resseq + result.icode;
        if ((result.altloc == '\0' || result.altloc == 'A') && counted_.insert(key).second) {
            ++out_.total;
            switch (result.validation.evaluation) {
                case Evaluation::Favored: ++out_.favored; break;
                case Evaluation::Allowed: ++out_.allowed; break;
                case Evaluation::Outlier: ++out_.outliers; break;
            }
        }
        if (result.altloc != '\0' || !listed_.contains(key)) {
            listed_.insert(std::move(key));
            found_.push_back({std::move(result), model.id, residue.seqid.num.value});
        }
    }

    RamalyzeSelection& out_;
    std::vector<Found>& found_;
    bool pdb_;
    const Selection& wanted_;
    std::unordered_set<std::string> counted_;
    std::unordered_set<std::string> listed_;
};

}  // namespace

RamalyzeSelection ramalyze_selection(const gemmi::Structure& structure, std::optional<bool> pdb_model_records,
                                     const Selection& wanted) {
    RamalyzeSelection out;
    std::vector<Found> found;
    Walker walker(out, found, structure.input_format == gemmi::CoorFormat::Pdb, wanted);
    for (const gemmi::Model& model : structure.models) {
        if (!wanted.wants_model(std::atoi(model.name.c_str()))) continue;
        const ModelId id = model_id(structure, model, pdb_model_records.value_or(structure.models.size() > 1));
        for (const gemmi::Chain& chain : model.chains)
            if (wanted.wants_chain(chain.name)) walker.chain(id, chain);
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        const auto key = [](const Found& f) {
            return std::tie(f.model, f.residue.chain, f.number, f.residue.icode, f.residue.altloc);
        };
        return key(a) < key(b);
    });
    out.residues.reserve(found.size());
    for (Found& f : found) out.residues.push_back(std::move(f.residue));
    return out;
}

}  // namespace phipsi
