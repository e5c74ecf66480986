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
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ramaz/rama_z_rows.hpp"
#include "structure/backbone_row.hpp"
#include "structure/chain_sink.hpp"
#include "structure/selection.hpp"

namespace phipsi {

struct StreamedTable {
    std::vector<std::vector<BackboneRow>> chains;  // each chain's rows, in file order
    std::size_t rows = 0;                          // of all chains
    std::string note;                              // as BackboneFile's
    std::unique_ptr<RamaZByModel> rama_z;
};

class TableStream final : public ChainSink {
public:
    explicit TableStream(Selection selection);

    void chain(const gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index) override;
    void model_end(const gemmi::Structure& piece, std::size_t model_index, bool last,
                   const PdbFacts& so_far) override;

    // After a reading that ended whole: the rows with their notes, and every
    // model's Rama-Z. `facts`: what the PDB text showed.
    StreamedTable finish(const PdbFacts& facts);

private:
    RamaZStream& rama_z(const gemmi::Structure& piece);

    Selection selection_;
    // Each chain's rows apart: one vector grown by doubling through the file
    // would touch twice its final size in fresh pages.
    std::vector<std::vector<BackboneRow>> chain_rows_;
    std::size_t rows_ = 0;
    bool any_backbone_ = false;
    bool pdb_ = false;
    std::size_t models_ = 0;
    std::optional<RamaZStream> rama_z_;
};

}  // namespace phipsi
