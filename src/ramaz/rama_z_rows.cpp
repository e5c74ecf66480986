#include "ramaz/rama_z_rows.hpp"

#include <gemmi/model.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "structure/backbone_walk.hpp"

namespace phipsi {

namespace {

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
    // A chain's residues come together from the walk, so the chain is
    // looked up once per run of them.
    std::map<std::pair<int, std::string_view>, std::size_t> chains;
    std::size_t current = 0;
    for (const auto& [number, scores] : models_)
        for (const RamaZResidue& r : scores.residues) {
            const auto key = std::pair(number, std::string_view(r.chain));
            if (index_.empty() || index_[current].key() != key) {
                const auto [at, added] = chains.try_emplace(key, index_.size());
                if (added) index_.push_back({number, r.chain, {}});
                current = at->second;
            }
            index_[current].sites.push_back({r.number, r.icode, &r});
        }
    std::sort(index_.begin(), index_.end(),
              [](const ChainSites& a, const ChainSites& b) { return a.key() < b.key(); });
    const auto before = [](const Site& a, const Site& b) { return a.key() < b.key(); };
    for (ChainSites& chain : index_)
        if (!std::is_sorted(chain.sites.begin(), chain.sites.end(), before))
            std::stable_sort(chain.sites.begin(), chain.sites.end(), before);
}

const ModelRamaZ* RamaZByModel::model(int number) const
{
    for (const auto& [n, scores] : models_)
        if (n == number) return &scores;
    return nullptr;
}

RowRamaZ RamaZByModel::of(const BackboneRow& row) const
{
    if (!row.phi || !row.psi) return {};
    const auto chain_key = std::pair(row.model, std::string_view(row.chain));
    const auto chain = std::lower_bound(index_.begin(), index_.end(), chain_key,
                                        [](const ChainSites& c, const auto& k) { return c.key() < k; });
    if (chain == index_.end() || chain->key() != chain_key) return {};
    const auto key = std::pair(row.seqnum, row.icode);
    auto it = std::lower_bound(chain->sites.begin(), chain->sites.end(), key,
                               [](const Site& s, const auto& k) { return s.key() < k; });
    const RamaZResidue* same_backbone = nullptr;
    for (; it != chain->sites.end() && it->key() == key; ++it) {
        const RamaZResidue& r = *it->residue;
        if (r.altloc == row.altloc) return {r.ss, r.z};
        // Angles agree to far below their printed precision only when the
        // atoms are the same ones.
        if (std::abs(r.phi - *row.phi) < 1e-3 && std::abs(r.psi - *row.psi) < 1e-3) same_backbone = &r;
    }
    if (same_backbone) return {same_backbone->ss, same_backbone->z};
    return {};
}

std::unique_ptr<RamaZByModel> rama_z_scores(const gemmi::Structure& structure, bool pdb_model_records)
{
    const bool pdb = structure.input_format == gemmi::CoorFormat::Pdb;
    return std::make_unique<RamaZByModel>(structure,
                                          pdb ? std::optional<bool>(pdb_model_records) : std::nullopt);
}

RamaZStream::RamaZStream(bool pdb) : pdb_(pdb), walker_(pdb, all_) {}

void RamaZStream::begin(const gemmi::Model& model, std::size_t model_index)
{
    if (open_) return;
    current_.name = model.name;
    current_.number = model_number(model, static_cast<int>(model_index) + 1);
    open_ = true;
}

void RamaZStream::chain(const gemmi::Chain& chain, const gemmi::Model& model, std::size_t model_index,
                        std::size_t chain_index)
{
    begin(model, model_index);
    // Both kept until the model is scored: at their size, not the size
    // their growth left them.
    std::vector<RamalyzeResidue>& residues = current_.residues.emplace_back();
    walker_.walk(chain, model_index, chain_index, residues);
    residues.shrink_to_fit();
    current_.chains.push_back(ca_chain(chain));
    current_.chains.back().shrink_to_fit();
}

void RamaZStream::model_end(const gemmi::Model& model, std::size_t model_index, std::optional<bool> labelled)
{
    begin(model, model_index);
    ended_.push_back(std::move(current_));
    current_ = Model{};
    open_ = false;
    if (labelled) score_ended(*labelled);
}

void RamaZStream::score_ended(bool labelled)
{
    for (Model& model : ended_) {
        const RamalyzeModel labels = ramalyze_model(pdb_, labelled, model.name, model.number);
        std::vector<const RamalyzeResidue*> walked;
        for (std::vector<RamalyzeResidue>& chain : model.residues) {
            walker_.admit(labels, chain);
            for (const RamalyzeResidue& r : chain) walked.push_back(&r);
        }
        scored_.emplace_back(std::atoi(model.name.c_str()), score_model(model.chains, std::move(walked)));
    }
    ended_.clear();
}

std::unique_ptr<RamaZByModel> RamaZStream::finish(bool labelled)
{
    score_ended(labelled);
    return std::make_unique<RamaZByModel>(std::move(scored_));
}

}  // namespace phipsi
