// Rama-Z beside the rows of the tables: every model of a structure scored on
// its own, and each row's secondary structure and z where phenix.rama_z lists
// its residue.
#pragma once
#include <functional>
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

// One residue of phenix.rama_z's list as a table row looks it up: where it
// is, its angles (a conformer that shares its backbone is told by them) and
// its cells. Plain values: a model of many residues is held as these.
struct RamaZSite {
    double phi = 0;
    double psi = 0;
    double z = 0;  // when has_z
    int number = 0;
    char icode = ' ';
    char altloc = '\0';
    SsClass ss = SsClass::Loop;
    bool has_z = false;
};

// One model's list, a chain at a time in the order of the walk (a chain ID
// may come back); `number`: the model's name read as a number (atoi).
struct ModelSites {
    int number = 0;
    std::vector<std::pair<std::string, std::vector<RamaZSite>>> chains;
};

class RamaZByModel {
public:
    RamaZByModel(const gemmi::Structure& structure, std::optional<bool> pdb_model_records);
    // From models already scored, in file order, each with its number as
    // its name reads (atoi).
    explicit RamaZByModel(std::vector<std::pair<int, ModelRamaZ>> models);
    // From the lists alone, in file order: model() then finds none.
    explicit RamaZByModel(std::vector<ModelSites> models);

    // Nothing for a residue the scores leave out; a conformer that shares
    // its backbone with the one listed takes that one's values.
    RowRamaZ of(const BackboneRow& row) const;

    // The scores of the model with that number, if it has one.
    const ModelRamaZ* model(int number) const;
    std::size_t models() const { return models_.size(); }

private:
    void index(std::vector<ModelSites> models);

    std::vector<std::pair<int, ModelRamaZ>> models_;
    // Each model's residues by chain, then by number and insertion code:
    // two small searches instead of one over every residue with its chain's
    // name. Where a number and insertion code repeat, in the order of the
    // scores.
    struct ChainSites {
        int model;
        std::string chain;
        std::vector<RamaZSite> sites;
        auto key() const { return std::pair(model, std::string_view(chain)); }
    };
    std::vector<ChainSites> index_;  // by model and chain
};

// Every model's scores; `pdb_model_records` as read_structure_file tells it.
std::unique_ptr<RamaZByModel> rama_z_scores(const gemmi::Structure& structure, bool pdb_model_records);

// rama_z_scores for a file handed over a chain at a time: what scoring a
// model needs of its chains (phenix's residues, the finder's CA chains) is
// taken from each chain while it is held, in records of their own, and the
// model is scored once it has ended and it is known how phenix labels it.
// What is kept of a scored model is what a table row looks up (RamaZSite).
// Two pieces of work run at once, where the caller has a CPU to spare for
// them, returning once both are done and throwing what either threw.
using TwoAtOnce = std::function<void(const std::function<void()>&, const std::function<void()>&)>;

class RamaZStream {
public:
    // `two`: for a large model's scoring; none, one piece after the other.
    explicit RamaZStream(bool pdb, TwoAtOnce two = {});
    // The chains of a model come in order, the models in file order.
    void chain(const gemmi::Chain& chain, const gemmi::Model& model, std::size_t model_index,
               std::size_t chain_index);
    // The model has no more chains (it may have had none). `labelled`: whether
    // phenix labels the file's models, when known by now (a PDB file's MODEL
    // records may still come); a model stays unscored until it is.
    // `last`: no model follows.
    void model_end(const gemmi::Model& model, std::size_t model_index, std::optional<bool> labelled,
                   bool last = false);
    // After the last model's end; `labelled` as known at the end of the file.
    // Nothing more is handed over then.
    void finish(bool labelled);
    // The models scored since the last call, in file order.
    std::vector<ModelSites> take_scored();

private:
    // A chain's residues of phenix's walk as the sites they become once
    // scored (their cells filled in, those not listed dropped): the walk's
    // records are the scores' memory. Before scoring, a site's altloc is
    // the walk's, and `types` holds each one's ZType (or no_type).
    static constexpr unsigned char no_type = 0xFF;
    struct ChainWalk {
        std::string chain;
        std::size_t chain_index;
        std::vector<RamaZSite> residues;
        std::vector<unsigned char> types;
    };
    struct Model {
        std::string name;
        std::size_t index = 0;
        int number = 0;  // as the walk over models numbers it
        std::vector<ChainWalk> walks;
        std::vector<CaChain> chains;
    };
    void begin(const gemmi::Model& model, std::size_t model_index);
    void score_ended(bool labelled);
    ModelSites score(Model& model, bool labelled);

    // Fewer sites than this are scored on one thread: the handing over
    // would cost more than it saves.
    static constexpr std::size_t two_from = 8192;

    bool pdb_;
    TwoAtOnce two_;
    Selection all_;
    // Gone once the file is scored: it keeps every residue listed.
    std::optional<RamalyzeWalker> walker_;
    std::vector<RamalyzeResidue> walked_;  // one chain's, while it is walked
    Model current_;
    bool open_ = false;         // current_ has begun
    std::vector<Model> ended_;  // ended, not yet scored
    std::vector<ModelSites> scored_;
};

}  // namespace phipsi
