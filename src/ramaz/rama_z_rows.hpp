// Rama-Z beside the rows of the tables: every model of a structure scored on
// its own, and each row's secondary structure and z where phenix.rama_z lists
// its residue.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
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
    // Each model's residues by chain, number and insertion code.
    std::map<std::tuple<int, std::string, int, char>, std::vector<const RamaZResidue*>> index_;
};

// Every model's scores; `pdb_model_records` as read_structure_file tells it.
std::unique_ptr<RamaZByModel> rama_z_scores(const gemmi::Structure& structure, bool pdb_model_records);

}  // namespace phipsi
