#include "formats/table_stream.hpp"

#include <utility>

#include "structure/backbone_rows.hpp"
#include "structure/backbone_walk.hpp"
#include "structure/read_backbone.hpp"

namespace phipsi {

TableStream::TableStream(Selection selection) : selection_(std::move(selection)) {}

RamaZStream& TableStream::rama_z(const gemmi::Structure& piece)
{
    if (!rama_z_) {
        pdb_ = piece.input_format == gemmi::CoorFormat::Pdb;
        rama_z_.emplace(pdb_);
    }
    return *rama_z_;
}

void TableStream::chain(const gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index)
{
    const gemmi::Model& model = piece.models.back();
    const gemmi::Chain& chain = model.chains.back();
    // As walk_chains selects them.
    const int number = model_number(model, static_cast<int>(model_index) + 1);
    if (selection_.wants_model(number) && selection_.wants_chain(chain.name)) {
        std::vector<BackboneRow>& rows = chain_rows_.emplace_back();
        rows.reserve(chain.residues.size());
        append_chain_rows(chain, number, selection_, rows);
        // Kept until the model is scored: at their size, not the chain's
        // (its waters and ligands make no rows).
        rows.shrink_to_fit();
        rows_ += rows.size();
    }
    any_backbone_ = any_backbone_ || has_backbone(chain);
    // Rama-Z scores every model whole, whatever the selection.
    rama_z(piece).chain(chain, model, model_index, chain_index);
}

void TableStream::model_end(const gemmi::Structure& piece, std::size_t model_index, bool last,
                            const PdbFacts& so_far)
{
    RamaZStream& scores = rama_z(piece);
    models_ = model_index + 1;
    // Whether phenix labels the models: for mmCIF, whether there are several,
    // which the first model's end tells; for PDB, whether the text has MODEL
    // records, which is certain once one is seen, and otherwise only at the
    // end of the file.
    std::optional<bool> labelled;
    if (!pdb_)
        labelled = model_index > 0 || !last;
    else if (so_far.model_records)
        labelled = true;
    scores.model_end(piece.models.back(), model_index, labelled);
}

StreamedTable TableStream::finish(const PdbFacts& facts)
{
    StreamedTable out;
    out.note = reading_note(rows_ > 0, any_backbone_, facts);
    out.rows = rows_;
    std::erase_if(chain_rows_, [](const std::vector<BackboneRow>& rows) { return rows.empty(); });
    out.chains = std::move(chain_rows_);
    const bool labelled = pdb_ ? facts.model_records : models_ > 1;
    out.rama_z = rama_z_ ? rama_z_->finish(labelled)
                         : std::make_unique<RamaZByModel>(std::vector<std::pair<int, ModelRamaZ>>{});
    return out;
}

}  // namespace phipsi
