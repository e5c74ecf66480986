/*
 * Writes a reader's calls down in batches and makes them again, in order, on a second thread that
 * feeds built_. The reader's side fills batch_ without a lock, hand_over() queues it in waiting_
 * under mutex_, and make_all() takes it from there, runs make() on it and returns the emptied
 * memory through spare_. changed_ wakes either side: the reader waits while the queue is full, the
 * thread while it is empty. A failure travels back in failed_. finish() has to come before take()
 * and declined(), because its join is what lets the reader's thread read them.
 */
#include "coordinates/atoms_ahead.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "coordinates/cif_numbers.hpp"
#include "coordinates/short_text.hpp"

namespace phipsi {

namespace {

// A batch goes once it holds this many records or this much text, and this
// many wait at most: about a hundred thousand atoms ahead, whatever the file.
constexpr std::size_t batch_records = std::size_t{1} << 13;
constexpr std::size_t batch_text = std::size_t{1} << 20;
// Full queue, batch being written and batch being made come to 10 batches, at most 81920 records.
constexpr std::size_t room = 8;

// Copies `s`, at most 8 bytes, without reading past its end: two words
// that overlap, or the first, middle and last bytes.
void copy_short(char* to, std::string_view s)
{
    const std::size_t n = s.size();
    const char* from = s.data();
    // Six bytes are copied as bytes 0 to 3 and 2 to 5. Below four, the three single copies may
    // coincide: for two bytes they are 0, 1 and 1.
    if (n >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, from, 4);
        std::memcpy(&last, from + n - 4, 4);
        std::memcpy(to, &first, 4);
        std::memcpy(to + n - 4, &last, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

}  // namespace

AtomsAhead::AtomsAhead(gemmi::CoorFormat format, ChainSink& sink, const PdbFacts& facts)
    : reader_facts_(facts), batch_(fresh_batch()), built_(format, sink, facts_)
{
    // built_ was given facts_, this object's own copy, and not the reader's facts, which may
    // change while the thread runs.
    thread_ = std::thread([this] { make_all(); });
}

AtomsAhead::~AtomsAhead()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        // With the queue emptied, the thread finds nothing more to do and returns. After finish()
        // it is already joined, and the join below is skipped.
        waiting_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

AtomsAhead::Batch AtomsAhead::fresh_batch() const
{
    Batch batch;
    // The records are left uninitialized, so a reader of one may use only the fields its kind has
    // written.
    batch.records = std::make_unique_for_overwrite<Record[]>(batch_records);
    return batch;
}

AtomsAhead::Record& AtomsAhead::record(Kind kind)
{
    // A full batch goes before the new record is taken, so the record and the texts put() appends
    // for it end up in the same batch. The reference holds until the next call.
    if (batch_.count == batch_records || batch_.text.size() >= batch_text) hand_over();
    Record& r = batch_.records[batch_.count++];
    r.kind = kind;
    r.spilled = false;
    // Atoms carry no facts; make() keeps those of the last model or chain record while it adds
    // them.
    if (kind != Kind::atom) {
        r.model_records = reader_facts_.model_records;
        r.left_justified_names = reader_facts_.left_justified_names;
    }
    after_marker_ = false;
    return r;
}

std::string_view AtomsAhead::Batch::text_of(const Record& r, int i) const
{
    if (!r.spilled) return {r.small + 8 * i, r.sizes[i]};
    // Spilled texts lie end to end, so a start is the sum of the sizes before it: with sizes 12, 0
    // and 2, the third begins at text + 12.
    std::size_t at = r.text;
    for (int k = 0; k < i; ++k) at += r.sizes[k];
    return {text.data() + at, r.sizes[i]};
}

void AtomsAhead::put(Record& r, std::initializer_list<std::string_view> texts)
{
    const std::size_t n = std::min(texts.size(), std::size(r.sizes));
    const std::string_view* t = texts.begin();
    bool fits = true;
    // One text over 8 bytes sends all of the record's texts to the batch's text, so a single flag
    // tells text_of() where to look.
    for (std::size_t i = 0; i < n; ++i) {
        r.sizes[i] = static_cast<std::uint32_t>(t[i].size());
        fits &= t[i].size() <= 8;
    }
    if (fits) {
        for (std::size_t i = 0; i < n; ++i) copy_short(r.small + 8 * i, t[i]);
        return;
    }
    r.spilled = true;
    r.text = batch_.text.size();
    for (std::size_t i = 0; i < n; ++i) batch_.text.append(t[i]);
}

void AtomsAhead::add_model(std::string_view model)
{
    put(record(Kind::model), {model});
    // Noted here because built_ lags behind and belongs to the other thread, so has_models()
    // cannot ask it.
    any_model_ = true;
}

void AtomsAhead::start_chain(std::string_view model, std::string_view chain)
{
    put(record(Kind::chain), {model, chain});
    any_model_ = true;  // begun with the chain, if not before
}

void AtomsAhead::add(const StreamedAtom& atom)
{
    const bool kept = SlimStructure::keeps(atom.name);
    // after_marker_ also promises that batch_ holds a last record, since hand_over() clears it.
    if (!kept && after_marker_) {
        // The builder put this atom's residue and alternate location down
        // for the last one: exactly the same texts find the same residue.
        const Record& last = batch_.records[batch_.count - 1];
        if (last.seqnum == atom.seqnum && last.icode == atom.icode && last.altloc == atom.altloc &&
            same_text(batch_.text_of(last, 0), atom.residue_name) &&
            same_text(batch_.text_of(last, 1), atom.segment))
            return;
    }
    Record& r = record(Kind::atom);
    r.seqnum = atom.seqnum;
    r.icode = atom.icode;
    r.altloc = atom.altloc;
    r.el = atom.el;
    r.unread = atom.coordinates_unread;
    if (r.unread) {
        const auto& xyz = atom.coordinate_texts;
        put(r, {atom.residue_name, atom.segment, atom.name, atom.element, xyz[0], xyz[1], xyz[2]});
    } else {
        put(r, {atom.residue_name, atom.segment, atom.name, atom.element});
        r.x = atom.x;
        r.y = atom.y;
        r.z = atom.z;
    }
    // Must follow record(), which resets the flag.
    after_marker_ = !kept;
}

void AtomsAhead::hand_over()
{
    std::unique_lock lock(mutex_);
    // A failure ends the wait too; it is rethrown here, on the reader's thread.
    changed_.wait(lock, [&] { return failed_ || waiting_.size() < room; });
    if (failed_) std::rethrow_exception(failed_);
    waiting_.push_back(std::move(batch_));
    const bool spare = !spare_.empty();
    if (spare) {
        batch_ = std::move(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    changed_.notify_all();
    // The move took the records away, so without a spare a new array is needed. It is allocated
    // after unlocking, to keep the other thread from waiting for it.
    if (!spare) batch_ = fresh_batch();
    after_marker_ = false;
}

void AtomsAhead::finish(bool whole)
{
    // The end record makes the other thread finish the structure after all earlier calls; a
    // reading that broke off leaves it out.
    if (whole) record(Kind::end);
    if (batch_.count > 0) hand_over();
    {
        std::lock_guard lock(mutex_);
        // Unlike the destructor, this leaves waiting_ alone, so the thread works through what is
        // queued before it stops.
        closing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (failed_) std::rethrow_exception(failed_);
}

void AtomsAhead::make_all()
{
    for (;;) {
        Batch batch;
        bool failed = false;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
            // Reached with an empty queue only when closing_ is set; batches still waiting are
            // made first.
            if (waiting_.empty()) return;
            batch = std::move(waiting_.front());
            waiting_.pop_front();
            failed = failed_ != nullptr;
        }
        // After a throw the calls are dropped: the sink is given no call
        // after the one that failed. So are those after an atom whose
        // coordinate declines the file.
        if (!failed && declined_.empty()) {
            // Runs without the lock, so the reader can go on queueing. An exception that left the
            // thread's function would end the program, so it is stored instead.
            try {
                make(batch);
            } catch (...) {
                std::lock_guard lock(mutex_);
                failed_ = std::current_exception();
            }
        }
        // Clearing the string keeps its memory for the next use; beyond two spares a batch is
        // simply freed.
        batch.count = 0;
        batch.text.clear();
        {
            std::lock_guard lock(mutex_);
            if (spare_.size() < 2) spare_.push_back(std::move(batch));
        }
        changed_.notify_all();
    }
}

void AtomsAhead::make(const Batch& batch)
{
    StreamedAtom atom;
    for (std::size_t k = 0; k < batch.count; ++k) {
        const Record& r = batch.records[k];
        // Restored before the call itself, which may close a model and pass the facts on.
        if (r.kind != Kind::atom) {
            facts_.model_records = r.model_records;
            facts_.left_justified_names = r.left_justified_names;
        }
        switch (r.kind) {
        case Kind::atom:
            atom.residue_name = batch.text_of(r, 0);
            atom.segment = batch.text_of(r, 1);
            atom.name = batch.text_of(r, 2);
            atom.element = batch.text_of(r, 3);
            atom.seqnum = r.seqnum;
            atom.icode = r.icode;
            atom.altloc = r.altloc;
            atom.el = r.el;
            if (!r.unread) {
                atom.x = r.x;
                atom.y = r.y;
                atom.z = r.z;
            } else if (!plain_number(batch.text_of(r, 4), atom.x, !r.spilled) ||
                       !plain_number(batch.text_of(r, 5), atom.y, !r.spilled) ||
                       !plain_number(batch.text_of(r, 6), atom.z, !r.spilled)) {
                // The rest of this batch is left out by the return, and make_all() skips later
                // batches because declined_ is no longer empty.
                declined_ = coordinate_not_a_number;
                return;
            }
            built_.add(atom);
            break;
        case Kind::model: built_.add_model(batch.text_of(r, 0)); break;
        case Kind::chain: built_.start_chain(batch.text_of(r, 0), batch.text_of(r, 1)); break;
        case Kind::end: built_.finish(); break;
        }
    }
}

}  // namespace phipsi
