/*
 * Turns a gemmi structure into Rama-Z results, one model at a time. Two views of a model are
 * prepared: the compact CA records that the secondary structure finder reads, and the residues
 * with their angles from ramalyze_walk. score_model joins them by chain index, residue number and
 * insertion code, keeps one entry per backbone and passes the typed residues to rama_z. The join
 * treats a chain's position in the CA list as its chain index, so that list must hold the model's
 * chains in order with none left out.
 */
#include "ramaz/model_rama_z.hpp"

#include <gemmi/model.hpp>
#include <gemmi/resinfo.hpp>

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

#include "ramalyze/ramalyze_selection.hpp"
#include "ramaz/seen_site.hpp"
#include "structure/seen_keys.hpp"
#include "validation/three_letter.hpp"

namespace phipsi {

namespace {

// A residue whose atoms all carry other labels, say 'B', has no kept atom and so gets no entry in
// the finder's chain.
bool kept_conformer(char altloc) { return altloc == '\0' || altloc == 'A'; }

// One-letter codes as the finder's sequence comparison knows them.
// Looked up for every residue of every chain, waters too.
using OneLetters = ThreeLetterTable<char, 6>;
// MSE shares 'M' with MET, so chains that differ only in that substitution have equal codes.
constexpr OneLetters one_letters(0x306c4893u,
                                 std::array<OneLetters::Entry, 24>{
                                     {{"ALA", 'A'}, {"ARG", 'R'}, {"ASN", 'N'}, {"ASP", 'D'}, {"CYS", 'C'},
                                      {"GLN", 'Q'}, {"GLU", 'E'}, {"GLY", 'G'}, {"HIS", 'H'}, {"ILE", 'I'},
                                      {"LEU", 'L'}, {"LYS", 'K'}, {"MET", 'M'}, {"MSE", 'M'}, {"PHE", 'F'},
                                      {"PRO", 'P'}, {"PYL", 'O'}, {"SEC", 'U'}, {"SER", 'S'}, {"THR", 'T'},
                                      {"TRP", 'W'}, {"TYR", 'Y'}, {"UNK", 'X'}, {"VAL", 'V'}}});

// A name outside the table gives '\0'. Such a residue can still enter the chain, because
// is_amino_acid decides that separately.
char one_letter(const std::string& name) { return one_letters.find(name, '\0'); }

bool is_amino_acid(const std::string& name)
{
    const gemmi::ResidueInfo info = gemmi::find_tabulated_residue(name);
    return info.found() && info.is_amino_acid();
}

}  // namespace

// Neighbouring residues with one number and insertion code become a single entry. For SER 10
// followed by THR 10 the entry keeps the code of SER, and takes the CA of THR only if SER had
// none.
CaChain ca_chain(const gemmi::Chain& chain)
{
    CaChain out;
    const gemmi::Residue* previous = nullptr;
    bool open = false;  // the last entry of `out` belongs to `previous`'s position
    for (const gemmi::Residue& residue : chain.residues) {
        const bool same = previous && previous->seqid == residue.seqid;
        previous = &residue;
        // `previous` moves on even for residues that are skipped below. A water at a new number
        // therefore closes the entry, while a skipped name at the same position leaves it open for
        // a later one.
        if (!same) open = false;
        bool protein = false, any = false;
        CaResidue r;
        r.number = residue.seqid.num.value;
        r.icode = residue.seqid.icode;
        r.code = one_letter(residue.name);
        // Starts true and is cleared by the first kept atom that is not a CA. It would stay true
        // with no kept atoms, but `any` then drops the residue.
        r.ca_only = true;
        for (const gemmi::Atom& atom : residue.atoms) {
            if (!kept_conformer(atom.altloc)) continue;
            any = true;
            // The names told apart by their characters: this runs for
            // every atom of the model.
            const std::string& name = atom.name;
            const char one = name.size() == 1 ? name[0] : '\0';
            const bool is_ca = name.size() == 2 && name[0] == 'C' && name[1] == 'A';
            // The first kept CA wins, so between a blank and an 'A' one the order of the atoms
            // decides.
            if (is_ca && !r.has_ca) {
                r.ca = CaVec{atom.pos.x, atom.pos.y, atom.pos.z};
                r.has_ca = true;
            }
            r.n = r.n || one == 'N';
            r.c = r.c || one == 'C';
            r.o = r.o || one == 'O';
            r.ca_only = r.ca_only && is_ca;
        }
        protein = any && is_amino_acid(residue.name);
        if (!protein) continue;
        if (open) {
            // Another residue name at the same position: one residue.
            CaResidue& into = out.back();
            // Coordinates are filled in only when missing, so a CA already stored is not replaced.
            // The atom flags are joined with or, ca_only with and, since one other atom under
            // either name ends it.
            if (!into.has_ca && r.has_ca) {
                into.ca = r.ca;
                into.has_ca = true;
            }
            into.n = into.n || r.n;
            into.c = into.c || r.c;
            into.o = into.o || r.o;
            into.ca_only = into.ca_only && r.ca_only;
            continue;
        }
        out.push_back(r);
        open = true;
    }
    return out;
}

std::vector<CaChain> ca_chains(const gemmi::Structure& structure, std::size_t model)
{
    std::vector<CaChain> chains;
    if (model >= structure.models.size()) return chains;
    // A chain without amino acids still adds an empty entry; leaving it out would shift the chain
    // index of those after it.
    for (const gemmi::Chain& chain : structure.models[model].chains) chains.push_back(ca_chain(chain));
    return chains;
}

ModelRamaZ score_model(const std::vector<CaChain>& chains, const std::vector<RamalyzeResidue>& residues)
{
    // The residues themselves are large to move: they are taken by pointer.
    std::vector<const RamalyzeResidue*> walked;
    walked.reserve(residues.size());
    for (const RamalyzeResidue& r : residues) walked.push_back(&r);
    return score_model(chains, std::move(walked));
}

ModelRamaZ score_model(const std::vector<CaChain>& chains, std::vector<const RamalyzeResidue*> walked)
{
    ModelRamaZ out;
    // In the order of the walk, which is how they come from the walk itself.
    const std::size_t count = walked.size();
    const auto walk_before = [](const RamalyzeResidue* a, const RamalyzeResidue* b) {
        return a->walk_order < b->walk_order;
    };
    // The order matters beyond the listing: of conformers that share a backbone, the first one
    // walked is the one kept.
    if (!std::is_sorted(walked.begin(), walked.end(), walk_before))
        std::sort(walked.begin(), walked.end(), walk_before);
    const std::vector<std::vector<SsClass>> ss = ca_secondary_structure(chains);
    // Each position's class, the first where a number and insertion code
    // repeat in a chain.
    using SsKey = std::tuple<std::size_t, int, char>;
    std::vector<std::pair<SsKey, SsClass>> ss_of;
    std::size_t positions = 0;
    for (const CaChain& chain : chains) positions += chain.size();
    ss_of.reserve(positions);
    for (std::size_t c = 0; c < chains.size(); ++c)
        for (std::size_t r = 0; r < chains[c].size(); ++r)
            ss_of.emplace_back(SsKey{c, chains[c][r].number, chains[c][r].icode}, ss[c][r]);
    // Compares positions only, not classes, so the stable sort leaves repeats in chain order and a
    // lower bound lands on the first of them.
    const auto key_before = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Numbered in order, as chains mostly are, the list is its own index.
    if (!std::is_sorted(ss_of.begin(), ss_of.end(), key_before))
        std::stable_sort(ss_of.begin(), ss_of.end(), key_before);
    // The walk meets a chain's residues in order: the entry after the last
    // one found is tried before a search.
    std::size_t next_ss = 0;
    const auto ss_at = [&](const SsKey& key) {
        std::size_t at = next_ss;
        // The shortcut has to agree with the search, so the entry before must be smaller. With
        // numbers 5, 5, 6, finding the first 5 sets next_ss to 1; asking for 5 again sees an equal
        // entry before it, searches, and returns index 0 once more.
        if (!(at < ss_of.size() && ss_of[at].first == key && (at == 0 || ss_of[at - 1].first < key)))
            at = static_cast<std::size_t>(
                std::lower_bound(ss_of.begin(), ss_of.end(), key,
                                 [](const auto& entry, const SsKey& k) { return entry.first < k; }) -
                ss_of.begin());
        // A position the finder has no entry for counts as loop, and next_ss stays where it was
        // for the next residue.
        if (at == ss_of.size() || ss_of[at].first != key) return SsClass::Loop;
        next_ss = at + 1;
        return ss_of[at].second;
    };

    std::vector<ZResidue> scored;
    SeenKeys<SeenSite, SeenSiteHash> seen(count);
    out.residues.reserve(count);
    scored.reserve(count);
    for (const RamalyzeResidue* walked_residue : walked) {
        const RamalyzeResidue& r = *walked_residue;
        const std::optional<ZType> type = z_type(r.resname, r.validation.rama_class);
        // Tested before the seen set, so that a residue without a type cannot claim a backbone
        // ahead of one that has a type.
        if (!type) continue;
        // Conformers that share their backbone atoms give one entry.
        if (!seen.insert({r.chain_index, r.number, r.icode, r.phi, r.psi})) continue;
        RamaZResidue e;
        e.chain = r.chain;
        e.number = r.number;
        e.icode = r.icode;
        e.altloc = r.altloc;
        e.resname = r.resname;
        e.rama_class = r.validation.rama_class;
        e.ss = ss_at(SsKey{r.chain_index, r.number, r.icode});
        e.phi = r.phi;
        e.psi = r.psi;
        out.residues.push_back(std::move(e));
        scored.push_back({*type, out.residues.back().ss, r.phi, r.psi});
    }
    out.score = rama_z(scored);
    // `scored` and out.residues grow together, so index i is the same residue in both. Adding to
    // only one of them would shift the later z values.
    for (std::size_t i = 0; i < out.residues.size(); ++i) out.residues[i].z = out.score.z[i];
    return out;
}

ModelRamaZ model_rama_z(const gemmi::Structure& structure, std::size_t model,
                        std::optional<bool> pdb_model_records)
{
    if (model >= structure.models.size()) return ModelRamaZ{{}, rama_z({})};
    Selection wanted;
    // The selection takes a number, which models may share: atoi gives 0 for a name that is not
    // numeric. The model_index test below keeps just the model asked for.
    wanted.model = std::atoi(structure.models[model].name.c_str());
    std::vector<RamalyzeResidue> residues;
    for (RamalyzeResidue& r : ramalyze_walk(structure, pdb_model_records, wanted).residues)
        if (r.model_index == model) residues.push_back(std::move(r));
    return score_model(ca_chains(structure, model), residues);
}

std::vector<ModelRamaZ> every_model_rama_z(const gemmi::Structure& structure,
                                           std::optional<bool> pdb_model_records)
{
    std::vector<std::vector<RamalyzeResidue>> by_model(structure.models.size());
    // One walk covers the whole structure, and its residues are then dealt out by model_index,
    // keeping their order.
    RamalyzeSelection selection = ramalyze_walk(structure, pdb_model_records);
    if (by_model.size() == 1) {
        by_model[0] = std::move(selection.residues);
    } else {
        std::vector<std::size_t> counts(by_model.size());
        for (const RamalyzeResidue& r : selection.residues) ++counts[r.model_index];
        for (std::size_t m = 0; m < by_model.size(); ++m) by_model[m].reserve(counts[m]);
        for (RamalyzeResidue& r : selection.residues) by_model[r.model_index].push_back(std::move(r));
    }
    std::vector<ModelRamaZ> out;
    for (std::size_t m = 0; m < structure.models.size(); ++m)
        out.push_back(score_model(ca_chains(structure, m), by_model[m]));
    return out;
}

}  // namespace phipsi
