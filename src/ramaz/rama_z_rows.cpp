#include "ramaz/rama_z_rows.hpp"

#include <gemmi/model.hpp>

#include <cmath>
#include <cstdlib>

namespace phipsi {

RamaZByModel::RamaZByModel(const gemmi::Structure& structure, std::optional<bool> pdb_model_records)
{
    std::vector<ModelRamaZ> scores = every_model_rama_z(structure, pdb_model_records);
    for (std::size_t m = 0; m < scores.size(); ++m)
        models_.emplace_back(std::atoi(structure.models[m].name.c_str()), std::move(scores[m]));
    for (const auto& [number, scores] : models_)
        for (const RamaZResidue& r : scores.residues)
            index_[{number, r.chain, r.number, r.icode}].push_back(&r);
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
    const auto found = index_.find({row.model, row.chain, row.seqnum, row.icode});
    if (found == index_.end()) return {};
    const RamaZResidue* same_backbone = nullptr;
    for (const RamaZResidue* p : found->second) {
        const RamaZResidue& r = *p;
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

}  // namespace phipsi
