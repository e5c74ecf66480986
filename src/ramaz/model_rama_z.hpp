// Rama-Z of one model of a structure, residue by residue as phenix.rama_z
// lists them: the residues and angles of phenix.ramalyze's rules (in the
// order of the file, each backbone once), the secondary structure of the CA
// finder, and the scores.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ramalyze/ramalyze_selection.hpp"
#include "ramaz/ca_secondary_structure.hpp"
#include "ramaz/rama_z_score.hpp"
#include "validation/rama_class.hpp"

namespace gemmi {
struct Structure;
struct Chain;
}  // namespace gemmi

namespace phipsi {

struct RamaZResidue {
    std::string chain;
    int number = 0;
    char icode = ' ';
    char altloc = '\0';
    std::string resname;
    RamaClass rama_class = RamaClass::General;
    SsClass ss = SsClass::Loop;
    double phi = 0;
    double psi = 0;
    std::optional<double> z;
};

struct ModelRamaZ {
    std::vector<RamaZResidue> residues;
    RamaZ score;
};

// `model`: the index of the model in the structure. `pdb_model_records` as
// for ramalyze_selection.
ModelRamaZ model_rama_z(const gemmi::Structure& structure, std::size_t model = 0,
                        std::optional<bool> pdb_model_records = std::nullopt);

// Every model of the structure, each scored on its own, in file order.
std::vector<ModelRamaZ> every_model_rama_z(const gemmi::Structure& structure,
                                           std::optional<bool> pdb_model_records = std::nullopt);

// The residues of one model as the finder sees them: per chain, the amino
// acids with their blank or first alternate conformer.
std::vector<CaChain> ca_chains(const gemmi::Structure& structure, std::size_t model);
CaChain ca_chain(const gemmi::Chain& chain);

// One model scored from what model_rama_z takes from the structure: the
// finder's chains of the model, and its residues in phenix's list (their
// `walk_order` and `chain_index` as ramalyze_walk gives them; in any order).
ModelRamaZ score_model(const std::vector<CaChain>& chains, const std::vector<RamalyzeResidue>& residues);
ModelRamaZ score_model(const std::vector<CaChain>& chains, std::vector<const RamalyzeResidue*> walked);

}  // namespace phipsi
