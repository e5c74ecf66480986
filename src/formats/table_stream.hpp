// A file's table made as a streaming reader hands the file over, a chain at
// a time: the rows of each chain, and what Rama-Z needs of it, are taken
// while the chain is held, so that only one chain's atoms are ever kept. The
// result is read_table_file's, for the same reading, with the rows kept by
// chain (the table's lines can be written a chain at a time).
//
// Why a chain at a time is exact. gemmi's reading never gives a chain atoms
// once another has begun: a chain ID that comes back (mmCIF: auth_asym_id,
// else label_asym_id, changing between rows; PDB: columns 21-22) starts a
// new chain of the same name, and a model that comes back is refused or
// declined by the fast reader. The rows are made within a chain. What
// looks across chains is kept across them here:
// - whether any residue has N, CA and C (the note of a file without rows);
// - phenix's residues are listed and counted once per model label, chain
//   ID, number and insertion code, so a chain ID that comes back in a
//   model is one chain to phenix: one walker for the whole file;
// - how phenix labels a model's residues depends on the whole file (mmCIF:
//   whether it has several models, told at the first model's end; PDB:
//   whether it has MODEL records, certain once one is seen, else only at
//   the end of the file): a model is scored once that is known;
// - the CA finder pairs strands across a model's chains and reuses the
//   result of a chain that repeats another: a model is scored whole.
//
// What waits for a model to be scored is kept small: each row as a record of
// plain values with its names as codes into one list of the names met, and
// of phenix.rama_z's residues what a row looks up (RamaZSite). A model's
// rows are handed to the caller a few chains at a time once it is scored
// and then dropped, so a file of many models holds about one model.
//
// Why a model may be handed on before the file ends: a row looks up the
// scores of the model whose number (its name read as a number) is the row's
// model number. When that number is the model's own and no other model of
// the file has it, the model's rows find only its own scores. A model for
// which this cannot be told yet is kept, with every model after it (the
// rows come in file order), until the end; a model whose number repeats one
// already handed on makes the text handed on not the file's: finish says
// so, and the caller reads the file whole instead.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ramaz/rama_z_rows.hpp"
#include "structure/backbone_row.hpp"
#include "structure/chain_sink.hpp"
#include "structure/selection.hpp"

namespace phipsi {

// The rows of one chain, or of a few chains of one model that follow each
// other (up to about TableStream::group_rows), in file order, with the
// scores they look up; the rows go once the call returns. `coming`: the
// rows of this call and of the calls that follow it at once (the rest of
// the models scored), so that the text they make can be given its room
// once.
using TableChainSink =
    std::function<void(const std::vector<BackboneRow>& rows, const RamaZByModel& rama_z, std::size_t coming)>;

struct StreamedTable {
    std::size_t rows = 0;  // of all chains
    std::string note;      // as BackboneFile's
    // The rows handed on are not the file's table (see above): its text is
    // to be thrown away and the file read whole.
    bool reread = false;
};

class TableStream final : public ChainSink {
public:
    // Chains of a model are handed on together up to this many rows.
    static constexpr std::size_t group_rows = 4096;

    // `two`: how a large model's scoring runs two pieces of work at once
    // (see RamaZStream).
    TableStream(Selection selection, TableChainSink sink, TwoAtOnce two = {});

    void chain(const gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index) override;
    void model_end(const gemmi::Structure& piece, std::size_t model_index, bool last,
                   const PdbFacts& so_far) override;

    // After a reading that ended whole: the rest of the rows handed on, and
    // the notes. `facts`: what the PDB text showed.
    StreamedTable finish(const PdbFacts& facts);

private:
    // A row as plain values: 48 bytes where a BackboneRow is 208.
    struct Row {
        double phi;
        double psi;
        double omega;
        int seqnum;
        std::uint32_t resname;  // codes into names_
        std::uint32_t resname_before;
        std::uint32_t resname_after;
        char icode;
        char altloc;
        char code;
        std::uint8_t flags;
    };
    struct Chain {
        std::string name;
        std::vector<Row> rows;
    };
    struct Model {
        int number = 0;  // the rows' model number
        std::vector<Chain> chains;
    };

    RamaZStream& rama_z(const gemmi::Structure& piece);
    std::uint32_t code(const std::string& name);
    // The models scored so far handed on, or kept (see above).
    void take_scored();
    void hand_on(Model& model, const RamaZByModel& scores, std::size_t& coming);

    Selection selection_;
    TableChainSink sink_;
    TwoAtOnce two_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::uint32_t> codes_;
    std::vector<BackboneRow> made_;  // one chain's rows, made, then as handed on
    std::size_t rows_ = 0;
    bool any_backbone_ = false;
    bool pdb_ = false;
    std::size_t models_ = 0;
    std::optional<RamaZStream> rama_z_;
    Model current_;
    std::vector<Model> unscored_;  // ended, in file order, their scores not known yet
    std::vector<Model> kept_;      // scored, kept to the end with kept_sites_
    std::vector<ModelSites> kept_sites_;
    std::unordered_set<int> handed_numbers_;  // of the models handed on
    std::unordered_set<int> kept_numbers_;
    bool keeping_ = false;
    bool reread_ = false;
};

}  // namespace phipsi
