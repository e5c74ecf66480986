// A file's table made as a streaming reader hands the file over, a chain at
// a time: the rows of each chain, and what Rama-Z needs of it, are taken
// while the chain is held, so that only one chain's atoms are ever kept. The
// result is read_table_file's, for the same reading.
#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "formats/table_columns.hpp"
#include "ramaz/rama_z_rows.hpp"
#include "structure/backbone_row.hpp"
#include "structure/chain_sink.hpp"
#include "structure/selection.hpp"

namespace phipsi {

class TableStream final : public ChainSink {
public:
    explicit TableStream(Selection selection);

    void chain(const gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index) override;
    void model_end(const gemmi::Structure& piece, std::size_t model_index, bool last,
                   const PdbFacts& so_far) override;

    // After a reading that ended whole: the rows with their notes, and every
    // model's Rama-Z. `facts`: what the PDB text showed.
    TableFile finish(const PdbFacts& facts);

private:
    RamaZStream& rama_z(const gemmi::Structure& piece);

    Selection selection_;
    // Each chain's rows apart, joined once at the end: one vector grown by
    // doubling through the file would touch twice its final size in fresh
    // pages.
    std::vector<std::vector<BackboneRow>> chain_rows_;
    bool any_backbone_ = false;
    bool pdb_ = false;
    std::size_t models_ = 0;
    std::optional<RamaZStream> rama_z_;
};

}  // namespace phipsi
