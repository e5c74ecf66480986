/*
 * Scores chains as they are read and looks up the secondary structure and z of a backbone row.
 * RamaZStream stores a compact form of each chain, waits until the labelling is known, then scores
 * whole models into ModelSites. RamaZByModel, built from those lists or from a complete structure,
 * sorts them by model number and chain name, and within a chain by residue number and insertion
 * code, so that a row is found by two binary searches. For a stream, a model's chains come first,
 * then model_end; finish comes last, because it releases the walker that walking and scoring need.
 */
#include "ramaz/rama_z_rows.hpp"

#include <gemmi/model.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "ramaz/seen_site.hpp"
#include "structure/backbone_walk.hpp"
#include "structure/seen_keys.hpp"

namespace phipsi {

namespace {

// Scores are matched to models by index, so they must be in the structure's order. The number is
// the name read by atoi, which gives 0 for a name that is not numeric.
std::vector<std::pair<int, ModelRamaZ>> numbered(const gemmi::Structure& structure,
                                                 std::vector<ModelRamaZ> scores)
{
    std::vector<std::pair<int, ModelRamaZ>> models;
    for (std::size_t m = 0; m < scores.size(); ++m)
        models.emplace_back(std::atoi(structure.models[m].name.c_str()), std::move(scores[m]));
    return models;
}

}  // namespace

RamaZByModel::RamaZByModel(const gemmi::Structure& structure, std::optional<bool> pdb_model_records)
    : RamaZByModel(numbered(structure, every_model_rama_z(structure, pdb_model_records)))
{
}

RamaZByModel::RamaZByModel(std::vector<std::pair<int, ModelRamaZ>> models) : models_(std::move(models))
{
    std::vector<ModelSites> lists;
    lists.reserve(models_.size());
    for (const auto& [number, scores] : models_) {
        ModelSites& list = lists.emplace_back();
        list.number = number;
        for (const RamaZResidue& r : scores.residues) {
            // Only the last entry is compared, so a chain name met in two separate runs gives two
            // entries here; index() joins them.
            if (list.chains.empty() || list.chains.back().first != r.chain)
                list.chains.emplace_back(r.chain, 0);
            // has_z keeps a missing z apart from a real z of 0, as both are stored as 0.
            list.chains.back().second.push_back(
                {r.phi, r.psi, r.z.value_or(0), r.number, r.icode, r.altloc, r.ss, r.z.has_value()});
        }
    }
    index(std::move(lists));
}

// Leaves models_ empty, so model() returns null for any number on an object built this way; of()
// works as usual.
RamaZByModel::RamaZByModel(std::vector<ModelSites> models) { index(std::move(models)); }

void RamaZByModel::index(std::vector<ModelSites> models)
{
    // A chain's residues come together from the walk, so the chain is
    // looked up once per run of them.
    std::map<std::pair<int, std::string>, std::size_t> chains;
    for (ModelSites& model : models)
        for (auto& [name, sites] : model.chains) {
            // The key takes a copy of the name, which leaves `name` free to be moved into index_.
            // The value is the slot a new entry will get: for chains A, B, A of one model the
            // slots are 0 and 1, and the last sites are appended to slot 0.
            const auto [at, added] = chains.try_emplace(std::pair(model.number, name), index_.size());
            if (added) {
                index_.push_back({model.number, std::move(name), std::move(sites)});
                continue;
            }
            std::vector<RamaZSite>& into = index_[at->second].sites;
            into.insert(into.end(), sites.begin(), sites.end());
            sites = {};
        }
    // Must follow the merging, since sorting moves the entries away from the slots recorded in
    // `chains`.
    std::sort(index_.begin(), index_.end(),
              [](const ChainSites& a, const ChainSites& b) { return a.key() < b.key(); });
    // Conformers at one position compare equal, and the stable sort keeps them in the order they
    // were added.
    const auto before = [](const RamaZSite& a, const RamaZSite& b) {
        return std::pair(a.number, a.icode) < std::pair(b.number, b.icode);
    };
    for (ChainSites& chain : index_)
        if (!std::is_sorted(chain.sites.begin(), chain.sites.end(), before))
            std::stable_sort(chain.sites.begin(), chain.sites.end(), before);
}

const ModelRamaZ* RamaZByModel::model(int number) const
{
    // Where a number repeats, the first model is returned. The pointer refers into models_ and
    // must not outlive this object.
    for (const auto& [n, scores] : models_)
        if (n == number) return &scores;
    return nullptr;
}

RowRamaZ RamaZByModel::of(const BackboneRow& row) const
{
    // The comparison of angles below dereferences both, so a row lacking either ends here with an
    // empty result.
    if (!row.phi || !row.psi) return {};
    const auto chain_key = std::pair(row.model, std::string_view(row.chain));
    const auto chain = std::lower_bound(index_.begin(), index_.end(), chain_key,
                                        [](const ChainSites& c, const auto& k) { return c.key() < k; });
    // The search yields the first chain not below the key, which may be a different one, so
    // equality is checked separately.
    if (chain == index_.end() || chain->key() != chain_key) return {};
    const auto key = std::pair(row.seqnum, row.icode);
    auto it =
        std::lower_bound(chain->sites.begin(), chain->sites.end(), key,
                         [](const RamaZSite& s, const auto& k) { return std::pair(s.number, s.icode) < k; });
    const auto cells = [](const RamaZSite& r) {
        return RowRamaZ{r.ss, r.has_z ? std::optional<double>(r.z) : std::nullopt};
    };
    // Fallback for a conformer that was not listed because it shares its backbone with another. If
    // only 'A' is stored and the row is 'B' with the same phi and psi, the row gets the cells of
    // 'A'. An exact altloc match returns at once, even after a fallback was noted.
    const RamaZSite* same_backbone = nullptr;
    for (; it != chain->sites.end() && it->number == row.seqnum && it->icode == row.icode; ++it) {
        const RamaZSite& r = *it;
        if (r.altloc == row.altloc) return cells(r);
        // Angles agree to far below their printed precision only when the
        // atoms are the same ones.
        if (std::abs(r.phi - *row.phi) < 1e-3 && std::abs(r.psi - *row.psi) < 1e-3) same_backbone = &r;
    }
    if (same_backbone) return cells(*same_backbone);
    return {};
}

std::unique_ptr<RamaZByModel> rama_z_scores(const gemmi::Structure& structure, bool pdb_model_records)
{
    const bool pdb = structure.input_format == gemmi::CoorFormat::Pdb;
    // The caller's flag is passed on for PDB input only; for other formats it is ignored.
    return std::make_unique<RamaZByModel>(structure,
                                          pdb ? std::optional<bool>(pdb_model_records) : std::nullopt);
}

RamaZStream::RamaZStream(bool pdb, TwoAtOnce two) : pdb_(pdb), two_(std::move(two))
{
    walker_.emplace(pdb, all_, false, false);
}

void RamaZStream::begin(const gemmi::Model& model, std::size_t model_index)
{
    // Called by both chain() and model_end(), so only the first call for a model fills in its
    // identity, and a model without chains still gets one.
    if (open_) return;
    current_.name = model.name;
    current_.index = model_index;
    current_.number = model_number(model, static_cast<int>(model_index) + 1);
    open_ = true;
}

void RamaZStream::chain(const gemmi::Chain& chain, const gemmi::Model& model, std::size_t model_index,
                        std::size_t chain_index)
{
    begin(model, model_index);
    // A buffer shared by successive chains; clearing it keeps its capacity.
    walked_.clear();
    // About one residue of phenix's walk for each of the chain's.
    walked_.reserve(chain.residues.size());
    walker_->walk(chain, model_index, chain_index, walked_);
    // Both kept until the model is scored, at their size.
    ChainWalk& walk = current_.walks.emplace_back();
    walk.chain = chain.name;
    walk.chain_index = chain_index;
    walk.residues.reserve(walked_.size());
    walk.types.reserve(walked_.size());
    for (const RamalyzeResidue& r : walked_) {
        RamaZSite& site = walk.residues.emplace_back();
        site.phi = r.phi;
        site.psi = r.psi;
        site.number = r.number;
        site.icode = r.icode;
        site.altloc = r.altloc;
        // A site holds neither the residue name nor the class, so the type is worked out now and
        // stored at the same index. Residues without one are kept as no_type, since score() asks
        // for their admission too.
        const std::optional<ZType> type = z_type(r.resname, r.validation.rama_class);
        walk.types.push_back(type ? static_cast<unsigned char>(*type) : no_type);
    }
    // Added in step with current_.walks, so that an index means the same chain in both lists;
    // score() pairs them that way.
    current_.chains.push_back(ca_chain(chain));
    current_.chains.back().shrink_to_fit();
}

void RamaZStream::model_end(const gemmi::Model& model, std::size_t model_index, std::optional<bool> labelled,
                            bool last)
{
    begin(model, model_index);
    ended_.push_back(std::move(current_));
    // The moved-from model is replaced by a fresh one, so the next begin() does not add to
    // leftovers.
    current_ = Model{};
    open_ = false;
    // Without `labelled` the model waits in ended_ and is scored by a later call that knows it,
    // ahead of the models that follow. If it is still unknown at the last model, finish() has to
    // be called separately.
    if (labelled && last)
        finish(*labelled);
    else if (labelled)
        score_ended(*labelled);
}

// As score_model scores a model: each chain's residues admitted, those with
// a table scored with the class of the first position of their number and
// insertion code in the finder's chain, each backbone once. The finder
// looks across the model's chains, the admission along the walk: given two
// at once, one is made while the other is, and the chains are then scored
// in two halves.
ModelSites RamaZStream::score(Model& model, bool labelled)
{
    const RamalyzeModel labels = ramalyze_model(pdb_, labelled, model.name, model.number);
    std::vector<std::vector<SsClass>> ss;
    const auto find = [&] { ss = ca_secondary_structure(model.chains); };
    // Listed in place: a site is written at or before where it was read.
    const auto admit = [&] {
        for (ChainWalk& walk : model.walks) {
            std::vector<RamaZSite>& sites = walk.residues;
            std::size_t listed = 0;
            // One set per chain is enough, although score_model uses one per model, because the
            // chain index is part of the key.
            SeenKeys<SeenSite, SeenSiteHash> seen(sites.size());
            for (std::size_t i = 0; i < sites.size(); ++i) {
                const RamaZSite r = sites[i];
                const unsigned char type = walk.types[i];
                const RamalyzeWalker::Admission a = walker_->admit(
                    labels, walk.chain, model.index, walk.chain_index, r.number, r.icode, r.altloc);
                if (!a.listed || type == no_type) continue;
                if (!seen.insert({walk.chain_index, r.number, r.icode, r.phi, r.psi})) continue;
                RamaZSite& site = sites[listed];
                site = r;
                site.altloc = a.altloc;
                // The type kept where the site's is no longer read.
                walk.types[listed++] = type;
            }
            // `types` keeps its old length. Only its first `listed` entries still belong to a
            // site, and the scoring reads no further.
            sites.resize(listed);
        }
    };
    std::size_t sites = 0;
    for (const ChainWalk& walk : model.walks) sites += walk.residues.size();
    const bool split = two_ && sites >= two_from;
    // The two tasks share no data they change: `find` reads model.chains and fills ss, `admit`
    // works on model.walks. The call must return only when both are done, as the scoring below
    // reads both results.
    if (split)
        two_(admit, find);
    else {
        find();
        admit();
    }
    // Each position's class in the finder's chain (which is the walk's
    // chain: both are the model's chains in order), the first where a
    // number and insertion code repeat; then each site's z, its table
    // memory asked for a few sites before its lookup.
    const auto score_chains = [&](std::size_t from, std::size_t to) {
        using Position = std::pair<int, char>;
        // Local to the call, so that two halves running at once each have their own list.
        // Otherwise a call writes only to chains in its own range.
        std::vector<std::pair<Position, SsClass>> ss_of;
        const auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
        for (std::size_t c = from; c < to; ++c) {
            ChainWalk& walk = model.walks[c];
            ss_of.clear();
            if (c < model.chains.size()) {
                for (std::size_t r = 0; r < model.chains[c].size(); ++r)
                    ss_of.emplace_back(Position(model.chains[c][r].number, model.chains[c][r].icode),
                                       ss[c][r]);
                if (!std::is_sorted(ss_of.begin(), ss_of.end(), before))
                    std::stable_sort(ss_of.begin(), ss_of.end(), before);
                model.chains[c] = {};
            }
            std::vector<RamaZSite>& listed = walk.residues;
            for (RamaZSite& site : listed) {
                const Position key(site.number, site.icode);
                const auto at =
                    std::lower_bound(ss_of.begin(), ss_of.end(), key,
                                     [](const auto& entry, const Position& k) { return entry.first < k; });
                // Classes are set for the whole chain before any z, because the prefetch below
                // already needs the class of sites further on.
                site.ss = at == ss_of.end() || at->first != key ? SsClass::Loop : at->second;
            }
            constexpr std::size_t ahead = 8;
            const auto z_residue = [&](std::size_t k) {
                const RamaZSite& s = listed[k];
                return ZResidue{static_cast<ZType>(walk.types[k]), s.ss, s.phi, s.psi};
            };
            for (std::size_t k = 0; k < std::min(ahead, listed.size()); ++k) prefetch_residue_z(z_residue(k));
            // Sites 0 to 7 were requested before the loop, and each step requests the one eight
            // further on. With 20 sites, step 0 asks for site 8, step 11 for site 19, and later
            // steps for none.
            for (std::size_t k = 0; k < listed.size(); ++k) {
                if (k + ahead < listed.size()) prefetch_residue_z(z_residue(k + ahead));
                const std::optional<double> z = residue_z(z_residue(k));
                listed[k].has_z = z.has_value();
                listed[k].z = z.value_or(0);
            }
            walk.types = {};
        }
    };
    const std::size_t chains = model.walks.size();
    if (split) {
        // Halves of about as many sites each.
        std::size_t half = 0;
        // Whole chains are added until they hold at least half of `sites`. For chains of 30, 50
        // and 20 sites the sum goes 30, then 80, so the first two form one half and the last the
        // other. `sites` was counted before admission, so the sum may fall short; the bound on
        // `half` then ends the loop.
        for (std::size_t so_far = 0; half < chains && 2 * so_far < sites; ++half)
            so_far += model.walks[half].residues.size();
        two_([&] { score_chains(0, half); }, [&] { score_chains(half, chains); });
    } else {
        score_chains(0, chains);
    }
    ModelSites out;
    // Read from the name as numbered() does, so both ways of building RamaZByModel use the same
    // model numbers. model.number served only for the labels.
    out.number = std::atoi(model.name.c_str());
    for (ChainWalk& walk : model.walks)
        out.chains.emplace_back(std::move(walk.chain), std::move(walk.residues));
    return out;
}

void RamaZStream::score_ended(bool labelled)
{
    // score() moves the sites out of each model, so a model can be scored only once and the list
    // is cleared afterwards.
    for (Model& model : ended_) scored_.push_back(score(model, labelled));
    ended_.clear();
}

void RamaZStream::finish(bool labelled)
{
    // Waiting models go first, because their admission still uses the walker released next.
    score_ended(labelled);
    walker_.reset();
}

// Leaves scored_ empty, so a later call returns only the models scored since this one.
std::vector<ModelSites> RamaZStream::take_scored() { return std::exchange(scored_, {}); }

}  // namespace phipsi
