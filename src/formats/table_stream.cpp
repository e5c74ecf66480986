/*
 * Turns a structure that arrives chain by chain into table rows, and passes them to the sink once
 * their model has Rama-Z scores. chain packs the selected rows into the current model and feeds
 * the scorer; model_end queues that model, and take_scored pairs queued models with finished
 * scores. A model is then handed on at once, kept until finish, or given up for a second reading,
 * depending on whether its number is unambiguous. Calls must come in file order: a model's chains,
 * its model_end, and finish once after the last.
 */
#include "formats/table_stream.hpp"

#include <utility>

#include "structure/backbone_rows.hpp"
#include "structure/backbone_walk.hpp"
#include "structure/read_backbone.hpp"

namespace phipsi {

namespace {

// Each flag is one bit of a row's flags byte. The has_ bits are needed because a packed row stores
// 0 for a missing angle, which is also a real angle.
enum RowFlag : std::uint8_t {
    has_phi = 1,
    has_psi = 2,
    has_omega = 4,
    before_proline = 8,
    after_whole = 16,
    counted_conformer = 32,
};

template <class Model>
std::size_t rows_of(const Model& model)
{
    std::size_t rows = 0;
    for (const auto& chain : model.chains) rows += chain.rows.size();
    return rows;
}

std::optional<double> angle(double value, std::uint8_t flags, std::uint8_t flag)
{
    return flags & flag ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

TableStream::TableStream(Selection selection, TableChainSink sink, TwoAtOnce two)
    : selection_(std::move(selection)), sink_(std::move(sink)), two_(std::move(two))
{
    code("");  // code 0: no residue across the bond
}

// Created on first use, because the input format is known only from a piece. pdb_ is set here too,
// so it must not be read before this has run.
RamaZStream& TableStream::rama_z(const gemmi::Structure& piece)
{
    if (!rama_z_) {
        pdb_ = piece.input_format == gemmi::CoorFormat::Pdb;
        rama_z_.emplace(pdb_, two_);
    }
    return *rama_z_;
}

std::uint32_t TableStream::code(const std::string& name)
{
    // The next free index is offered as the code, and names_ grows only when the name is new. So
    // names_[code(name)] is the name, and a repeated name gets its earlier code.
    const auto [at, added] = codes_.try_emplace(name, static_cast<std::uint32_t>(names_.size()));
    if (added) names_.push_back(name);
    return at->second;
}

void TableStream::chain(const gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index)
{
    // The chain to take is the last one of the last model in the piece.
    const gemmi::Model& model = piece.models.back();
    const gemmi::Chain& chain = model.chains.back();
    // As walk_chains selects them.
    const int number = model_number(model, static_cast<int>(model_index) + 1);
    // Once a second reading is needed, rows are no longer collected, but the chain still goes to
    // the scorer below.
    if (!reread_ && selection_.wants_model(number) && selection_.wants_chain(chain.name)) {
        made_.clear();
        append_chain_rows(chain, number, selection_, made_);
        // A chain without rows is not stored, so hand_on does not meet empty chains.
        if (!made_.empty()) {
            Chain& kept = current_.chains.emplace_back();
            kept.name = chain.name;
            kept.rows.reserve(made_.size());
            for (const BackboneRow& r : made_) {
                const auto flag = [](bool on, RowFlag f) {
                    return on ? static_cast<std::uint8_t>(f) : std::uint8_t{0};
                };
                // A row with phi and psi, no omega and a counted conformer becomes 1 + 2 + 32 =
                // 35.
                const std::uint8_t flags =
                    flag(r.phi.has_value(), has_phi) | flag(r.psi.has_value(), has_psi) |
                    flag(r.omega.has_value(), has_omega) | flag(r.before_proline, before_proline) |
                    flag(r.after_whole, after_whole) | flag(r.counted_conformer, counted_conformer);
                // The values are matched by position, so their order has to follow the members of
                // Row.
                kept.rows.push_back({r.phi.value_or(0), r.psi.value_or(0), r.omega.value_or(0), r.seqnum,
                                     code(r.resname), code(r.resname_before), code(r.resname_after), r.icode,
                                     r.altloc, r.code, flags});
            }
            rows_ += made_.size();
        }
    }
    // Chains outside the selection count as well, which lets finish tell the reading note about
    // backbone that gave no rows.
    any_backbone_ = any_backbone_ || has_backbone(chain);
    // Rama-Z scores every model whole, whatever the selection.
    rama_z(piece).chain(chain, model, model_index, chain_index);
}

void TableStream::model_end(const gemmi::Structure& piece, std::size_t model_index, bool last,
                            const PdbFacts& so_far)
{
    RamaZStream& scores = rama_z(piece);
    models_ = model_index + 1;
    current_.number = model_number(piece.models.back(), static_cast<int>(model_index) + 1);
    // Queued before the scorer is told of the model's end, so that take_scored finds it if its
    // scores come back at once.
    unscored_.push_back(std::move(current_));
    current_ = Model{};
    // Whether phenix labels the models: for mmCIF, whether there are several,
    // which the first model's end tells; for PDB, whether the text has MODEL
    // records, which is certain once one is seen, and otherwise only at the
    // end of the file.
    std::optional<bool> labelled;
    // An mmCIF file with one model gives false, and the first of several gives true. A PDB file
    // without a MODEL record so far stays undecided, and finish supplies the answer.
    if (!pdb_)
        labelled = model_index > 0 || !last;
    else if (so_far.model_records)
        labelled = true;
    scores.model_end(piece.models.back(), model_index, labelled, last);
    take_scored();
}

void TableStream::take_scored()
{
    // The models are scored in file order, each once.
    std::vector<ModelSites> scored = rama_z_->take_scored();
    for (std::size_t m = 0; m < scored.size(); ++m) {
        Model model = std::move(unscored_[m]);
        ModelSites& sites = scored[m];
        const int own = model.number;
        const int named = sites.number;
        // Rows find their scores by model number, so models sharing a number need one common score
        // set. Rows already given to the sink cannot be taken back: with models 1, 2, 2, the
        // second 2 forces a second reading.
        if (handed_numbers_.contains(own) || handed_numbers_.contains(named)) reread_ = true;
        if (reread_) continue;
        // A model whose two numbers differ could have its scores mixed up with another model's, so
        // it waits for the full set. Once one model is kept, all later ones are too, which also
        // preserves file order in the output.
        keeping_ = keeping_ || own != named || kept_numbers_.contains(own) || kept_numbers_.contains(named);
        if (keeping_) {
            kept_numbers_.insert({own, named});
            kept_.push_back(std::move(model));
            kept_sites_.push_back(std::move(sites));
            continue;
        }
        // One number is enough here, since own and named are equal on this path.
        handed_numbers_.insert(own);
        std::vector<ModelSites> alone;
        alone.push_back(std::move(sites));
        std::size_t coming = rows_of(model);
        hand_on(model, RamaZByModel(std::move(alone)), coming);
    }
    // Only the scored models leave the queue; the others stay in order for the next call.
    unscored_.erase(unscored_.begin(), unscored_.begin() + static_cast<std::ptrdiff_t>(scored.size()));
    if (reread_) {
        unscored_.clear();
        kept_.clear();
        kept_sites_.clear();
    }
}

void TableStream::hand_on(Model& model, const RamaZByModel& scores, std::size_t& coming)
{
    for (std::size_t next = 0; next < model.chains.size();) {
        // Chains that follow each other go together, up to about a group's
        // rows: fewer calls, each with lines enough to share out.
        std::size_t end = next, rows = 0;
        // The first chain is taken whatever its size, so a chain longer than group_rows goes out
        // whole and alone.
        do rows += model.chains[end++].rows.size();
        while (end < model.chains.size() && rows + model.chains[end].rows.size() <= group_rows);
        // Rows from an earlier use may still be in made_, so each field has to be assigned below,
        // or an old value would carry over.
        made_.resize(rows);
        std::size_t at = 0;
        for (; next < end; ++next) {
            Chain& chain = model.chains[next];
            for (const Row& r : chain.rows) {
                BackboneRow& row = made_[at++];
                row.model = model.number;
                row.chain = chain.name;
                row.seqnum = r.seqnum;
                row.icode = r.icode;
                row.altloc = r.altloc;
                row.resname = names_[r.resname];
                row.code = r.code;
                row.before_proline = (r.flags & before_proline) != 0;
                row.resname_before = names_[r.resname_before];
                row.resname_after = names_[r.resname_after];
                row.after_whole = (r.flags & after_whole) != 0;
                row.counted_conformer = (r.flags & counted_conformer) != 0;
                row.phi = angle(r.phi, r.flags, has_phi);
                row.psi = angle(r.psi, r.flags, has_psi);
                row.omega = angle(r.omega, r.flags, has_omega);
            }
            // The text grows as the records go.
            chain.rows = {};
        }
        // coming still includes the group being sent: groups of 400 and 100 rows are announced as
        // 500 and then 100.
        sink_(made_, scores, coming);
        coming -= made_.size();
    }
}

StreamedTable TableStream::finish(const PdbFacts& facts)
{
    StreamedTable out;
    out.note = reading_note(rows_ > 0, any_backbone_, facts);
    out.rows = rows_;
    if (rama_z_) {
        // Settles the labelling question model_end may have left open, so this has to come before
        // the last take_scored.
        rama_z_->finish(pdb_ ? facts.model_records : models_ > 1);
        take_scored();
    }
    if (!reread_ && !kept_.empty()) {
        // All kept models share one score set, so lookups see every model that claims a number.
        const RamaZByModel scores(std::move(kept_sites_));
        std::size_t coming = 0;
        // Counted over all kept models before the first is handed on, because hand_on empties
        // their rows as it goes.
        for (const Model& model : kept_) coming += rows_of(model);
        for (Model& model : kept_) hand_on(model, scores, coming);
    }
    kept_.clear();
    // When set, the sink has not received every row, even though out.rows may count more.
    out.reread = reread_;
    return out;
}

}  // namespace phipsi
