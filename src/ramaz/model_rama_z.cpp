#include "ramaz/model_rama_z.hpp"

#include <gemmi/model.hpp>
#include <gemmi/resinfo.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "ramalyze/ramalyze_selection.hpp"

namespace phipsi {

namespace {

bool kept_conformer(char altloc) { return altloc == '\0' || altloc == 'A'; }

// One-letter codes as the finder's sequence comparison knows them.
char one_letter(const std::string& name)
{
    static constexpr std::array<std::pair<std::string_view, char>, 24> codes{
        {{"ALA", 'A'}, {"ARG", 'R'}, {"ASN", 'N'}, {"ASP", 'D'}, {"CYS", 'C'}, {"GLN", 'Q'},
         {"GLU", 'E'}, {"GLY", 'G'}, {"HIS", 'H'}, {"ILE", 'I'}, {"LEU", 'L'}, {"LYS", 'K'},
         {"MET", 'M'}, {"MSE", 'M'}, {"PHE", 'F'}, {"PRO", 'P'}, {"PYL", 'O'}, {"SEC", 'U'},
         {"SER", 'S'}, {"THR", 'T'}, {"TRP", 'W'}, {"TYR", 'Y'}, {"UNK", 'X'}, {"VAL", 'V'}}};
    for (const auto& [three, one] : codes)
        if (three == name) return one;
    return '\0';
}

bool is_amino_acid(const std::string& name)
{
    const gemmi::ResidueInfo info = gemmi::find_tabulated_residue(name);
    return info.found() && info.is_amino_acid();
}

}  // namespace

std::vector<CaChain> ca_chains(const gemmi::Structure& structure, std::size_t model)
{
    std::vector<CaChain> chains;
    if (model >= structure.models.size()) return chains;
    for (const gemmi::Chain& chain : structure.models[model].chains) {
        CaChain out;
        const gemmi::Residue* previous = nullptr;
        bool open = false;  // the last entry of `out` belongs to `previous`'s position
        for (const gemmi::Residue& residue : chain.residues) {
            const bool same = previous && previous->seqid == residue.seqid;
            previous = &residue;
            if (!same) open = false;
            bool protein = false, any = false;
            CaResidue r{residue.seqid.num.value, residue.seqid.icode, std::nullopt, false, false, false, true,
                        one_letter(residue.name)};
            for (const gemmi::Atom& atom : residue.atoms) {
                if (!kept_conformer(atom.altloc)) continue;
                any = true;
                if (atom.name == "CA" && !r.ca) r.ca = CaVec{atom.pos.x, atom.pos.y, atom.pos.z};
                r.n = r.n || atom.name == "N";
                r.c = r.c || atom.name == "C";
                r.o = r.o || atom.name == "O";
                r.ca_only = r.ca_only && atom.name == "CA";
            }
            protein = any && is_amino_acid(residue.name);
            if (!protein) continue;
            if (open) {
                // Another residue name at the same position: one residue.
                CaResidue& into = out.back();
                if (!into.ca) into.ca = r.ca;
                into.n = into.n || r.n;
                into.c = into.c || r.c;
                into.o = into.o || r.o;
                into.ca_only = into.ca_only && r.ca_only;
                continue;
            }
            out.push_back(r);
            open = true;
        }
        chains.push_back(std::move(out));
    }
    return chains;
}

namespace {

// One model scored from its residues in phenix's list (in any order).
ModelRamaZ score_model(const gemmi::Structure& structure, std::size_t model,
                       std::vector<RamalyzeResidue> residues)
{
    ModelRamaZ out;
    std::sort(residues.begin(), residues.end(),
              [](const RamalyzeResidue& a, const RamalyzeResidue& b) { return a.walk_order < b.walk_order; });
    const std::vector<CaChain> chains = ca_chains(structure, model);
    const std::vector<std::vector<SsClass>> ss = ca_secondary_structure(chains);
    std::map<std::tuple<std::size_t, int, char>, SsClass> ss_of;
    for (std::size_t c = 0; c < chains.size(); ++c)
        for (std::size_t r = 0; r < chains[c].size(); ++r)
            ss_of.emplace(std::tuple{c, chains[c][r].number, chains[c][r].icode}, ss[c][r]);

    std::vector<ZResidue> scored;
    std::set<std::tuple<std::size_t, int, char, double, double>> seen;
    for (const RamalyzeResidue& r : residues) {
        const std::optional<ZType> type = z_type(r.resname, r.validation.rama_class);
        if (!type) continue;
        // Conformers that share their backbone atoms give one entry.
        if (!seen.emplace(r.chain_index, r.number, r.icode, r.phi, r.psi).second) continue;
        RamaZResidue e;
        e.chain = r.chain;
        e.number = r.number;
        e.icode = r.icode;
        e.altloc = r.altloc;
        e.resname = r.resname;
        e.rama_class = r.validation.rama_class;
        const auto found = ss_of.find({r.chain_index, r.number, r.icode});
        e.ss = found == ss_of.end() ? SsClass::Loop : found->second;
        e.phi = r.phi;
        e.psi = r.psi;
        out.residues.push_back(std::move(e));
        scored.push_back({*type, out.residues.back().ss, r.phi, r.psi});
    }
    out.score = rama_z(scored);
    for (std::size_t i = 0; i < out.residues.size(); ++i) out.residues[i].z = out.score.z[i];
    return out;
}

}  // namespace

ModelRamaZ model_rama_z(const gemmi::Structure& structure, std::size_t model,
                        std::optional<bool> pdb_model_records)
{
    if (model >= structure.models.size()) return ModelRamaZ{{}, rama_z({})};
    Selection wanted;
    wanted.model = std::atoi(structure.models[model].name.c_str());
    std::vector<RamalyzeResidue> residues;
    for (RamalyzeResidue& r : ramalyze_selection(structure, pdb_model_records, wanted).residues)
        if (r.model_index == model) residues.push_back(std::move(r));
    return score_model(structure, model, std::move(residues));
}

std::vector<ModelRamaZ> every_model_rama_z(const gemmi::Structure& structure,
                                           std::optional<bool> pdb_model_records)
{
    std::vector<std::vector<RamalyzeResidue>> by_model(structure.models.size());
    for (RamalyzeResidue& r : ramalyze_selection(structure, pdb_model_records).residues)
        by_model[r.model_index].push_back(std::move(r));
    std::vector<ModelRamaZ> out;
    for (std::size_t m = 0; m < structure.models.size(); ++m)
        out.push_back(score_model(structure, m, std::move(by_model[m])));
    return out;
}

}  // namespace phipsi
