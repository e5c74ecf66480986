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

#include "ramalyze/ramalyze_selection.hpp"
#include "ramaz/model_rama_z.hpp"
#include "structure/backbone_row.hpp"
#include "structure/selection.hpp"

namespace gemmi {
struct Structure;
struct Model;
struct Chain;
}  // namespace gemmi

namespace phipsi {

struct RowRamaZ {
    std::optional<SsClass> ss;
    std::optional<double> z;
};

class RamaZByModel {
public:
    RamaZByModel(const gemmi::Structure& structure, std::optional<bool> pdb_model_records);
    // From models already scored, in file order, each with its number as
    // its name reads (atoi).
    explicit RamaZByModel(std::vector<std::pair<int, ModelRamaZ>> models);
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

// rama_z_scores for a file handed over a chain at a time: what scoring a
// model needs of its chains (phenix's residues, the finder's CA chains) is
// taken from each chain while it is held, and the model is scored once it
// has ended and it is known how phenix labels it.
class RamaZStream {
public:
    explicit RamaZStream(bool pdb);
    // The chains of a model come in order, the models in file order.
    void chain(const gemmi::Chain& chain, const gemmi::Model& model, std::size_t model_index,
               std::size_t chain_index);
    // The model has no more chains (it may have had none). `labelled`: whether
    // phenix labels the file's models, when known by now (a PDB file's MODEL
    // records may still come); a model stays unscored until it is.
    void model_end(const gemmi::Model& model, std::size_t model_index, std::optional<bool> labelled);
    // After the last model's end; `labelled` as known at the end of the file.
    std::unique_ptr<RamaZByModel> finish(bool labelled);

private:
    struct Model {
        std::string name;
        int number = 0;  // as the walk over models numbers it
        // Each chain's residues apart (see TableStream's rows), scored in
        // place.
        std::vector<std::vector<RamalyzeResidue>> residues;
        std::vector<CaChain> chains;
    };
    void begin(const gemmi::Model& model, std::size_t model_index);
    void score_ended(bool labelled);

    bool pdb_;
    Selection all_;
    RamalyzeWalker walker_;
    Model current_;
    bool open_ = false;         // current_ has begun
    std::vector<Model> ended_;  // ended, not yet scored
    std::vector<std::pair<int, ModelRamaZ>> scored_;
};

}  // namespace phipsi
