// A streaming reader's atoms built into chains on a thread of their own,
// which also hands the chains on to the sink: on a large file, what is made
// of each chain (its rows, their validation, the scores, the text) takes
// about as long as reading it, and the reading alone is then left to the
// reader's thread. The reader's calls are written down in batches of plain
// records, their texts copied, and made again in the same order on the
// other thread, into a SlimStructure whose sink is the one given. What the
// sink throws comes back on the reader's thread, at a later call or at
// finish; the calls after it are dropped.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "coordinates/atom_sink.hpp"
#include "coordinates/slim_structure.hpp"

namespace phipsi {

class AtomsAhead final : public AtomSink {
public:
    // Starts the thread; std::system_error when it cannot be started.
    // `sink` and `facts` (the reader's, which SlimStructure passes on at
    // each model's end) outlive it; each call is made again with the facts
    // as they were when the reader made it.
    AtomsAhead(gemmi::CoorFormat format, ChainSink& sink, const PdbFacts& facts);
    // Drops what was not made again yet and stops the thread, which ends
    // the call it is in first.
    ~AtomsAhead();
    AtomsAhead(const AtomsAhead&) = delete;
    AtomsAhead& operator=(const AtomsAhead&) = delete;

    void add_model(std::string_view model) override;
    bool has_models() const override { return any_model_; }
    void start_chain(std::string_view model, std::string_view chain) override;
    void add(const StreamedAtom& atom) override;
    // An mmCIF atom's coordinates are read on the other thread.
    bool reads_coordinates() const override { return true; }

    // Returns once every call was made again. `whole`: the reading ended
    // whole, and the structure is finished (SlimStructure::finish); else
    // the sink has what it would have had without the thread. Rethrows
    // what the sink threw.
    void finish(bool whole);
    // After finish: SlimStructure::take.
    gemmi::Structure take() { return built_.take(); }
    // After finish: why the file is declined, when a coordinate read on the
    // other thread was not a plain number (else empty). The calls after
    // that atom's were dropped, as the reader would not have made them.
    const std::string& declined() const { return declined_; }

private:
    enum class Kind : std::uint8_t { atom, model, chain, end };
    // A call. Its texts (an atom's residue name, segment, name, element and,
    // when unread, coordinates; a model's name; a chain's model and name)
    // lie in `small`, 8 bytes each, when each fits, and otherwise one after
    // another in the batch's text. Written field by field: a fresh one is
    // not cleared.
    struct Record {
        Kind kind;
        char icode;
        char altloc;
        gemmi::El el;
        bool model_records;  // the facts, for all but atoms
        bool left_justified_names;
        bool spilled;  // the texts are in the batch's text, from `text`
        bool unread;   // the coordinates are texts 4 to 6
        int seqnum;
        std::uint32_t sizes[7];
        std::size_t text;
        char small[56];
        double x, y, z;
    };
    struct Batch {
        std::unique_ptr<Record[]> records;
        std::size_t count = 0;
        std::string text;
        std::string_view text_of(const Record& r, int i) const;
    };

    Record& record(Kind kind);
    void put(Record& r, std::initializer_list<std::string_view> texts);
    Batch fresh_batch() const;
    void hand_over();
    void make_all();
    void make(const Batch& batch);

    const PdbFacts& reader_facts_;
    bool any_model_ = false;
    // The last record is an atom that is not kept whole: an atom like it
    // (same residue, same alternate location) adds nothing.
    bool after_marker_ = false;
    Batch batch_;  // being written

    PdbFacts facts_;  // as the call being made again saw them
    std::string declined_;
    SlimStructure built_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> waiting_;
    std::vector<Batch> spare_;  // emptied, their memory kept
    bool closing_ = false;
    std::exception_ptr failed_;
    std::thread thread_;  // last: started once everything else is made
};

}  // namespace phipsi
