// Rama-Z beside the rows of the tables: every model of a structure scored on
// its own, and each row's secondary structure and z where phenix.rama_z lists
// its residue.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ramaz/model_rama_z.hpp"
#include "structure/backbone_row.hpp"

namespace gemmi {
struct Structure;
}

namespace phipsi {

struct RowRamaZ {
    std::optional<SsClass> ss;
    std::optional<double> z;
};

class RamaZByModel {
public:
    RamaZByModel(const gemmi::Structure& structure, std::optional<bool> pdb_model_records);
    RamaZByModel(const RamaZByModel&) = delete;  // the index points into models_
    RamaZByModel& operator=(const RamaZByModel&) = delete;

    // Nothing for a residue the scores leave out; a conformer that shares
    // its backbone with the one listed takes that one's values.
    RowRamaZ of(const BackboneRow& row) const;

    // The scores of the model with that number, if it has one.
    const ModelRamaZ* model(int number) const;
    std::size_t models() const { return models_.size(); }

private:
    std::vector<std::pair<int, ModelRamaZ>> models_;
    // Each model's residues by chain, then by number and insertion code:
    // two small searches instead of one over every residue with its chain's
    // name. Where a number and insertion code repeat, in the order of the
    // scores.
    struct Site {
        int number;
        char icode;
        const RamaZResidue* residue;
        auto key() const { return std::pair(number, icode); }
    };
    struct ChainSites {
        int model;
        std::string_view chain;
        std::vector<Site> sites;
        auto key() const { return std::pair(model, chain); }
    };
    std::vector<ChainSites> index_;  // by model and chain
};

// Every model's scores; `pdb_model_records` as read_structure_file tells it.
std::unique_ptr<RamaZByModel> rama_z_scores(const gemmi::Structure& structure, bool pdb_model_records);

}  // namespace phipsi
