#include "coordinates/chains_ahead.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace phipsi {

namespace {

// What may wait to be handed on, counted in residues (a call without any
// counts one): a chain or two of an ordinary size, so that the memory held
// ahead stays small whatever the file. One call always fits.
constexpr std::size_t room = std::size_t{1} << 12;

}  // namespace

ChainsAhead::ChainsAhead(ChainSink& sink) : sink_(sink)
{
    thread_ = std::thread([this] { hand_on_all(); });
}

ChainsAhead::~ChainsAhead()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        waiting_.clear();
        waiting_size_ = 0;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ChainsAhead::push(Call call)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failed_ || waiting_.empty() || waiting_size_ + call.size <= room; });
    if (failed_) std::rethrow_exception(failed_);
    waiting_size_ += call.size;
    waiting_.push_back(std::move(call));
    lock.unlock();
    changed_.notify_all();
}

void ChainsAhead::chain(const gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index)
{
    gemmi::Structure copy = piece;
    take_chain(copy, model_index, chain_index);
}

void ChainsAhead::take_chain(gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index)
{
    Call call;
    call.is_chain = true;
    call.model_index = model_index;
    call.chain_index = chain_index;
    // The chain moved, the rest copied: the piece holds it alone.
    std::vector<gemmi::Chain>& chains = piece.models.back().chains;
    call.chain = std::move(chains.back());
    call.size = std::max<std::size_t>(call.chain.residues.size(), 1);
    std::vector<gemmi::Chain> held = std::move(chains);
    call.piece = piece;
    piece.models.back().chains = std::move(held);
    push(std::move(call));
}

void ChainsAhead::model_end(const gemmi::Structure& piece, std::size_t model_index, bool last,
                            const PdbFacts& so_far)
{
    Call call;
    call.model_index = model_index;
    call.last = last;
    call.so_far = so_far;
    call.piece = piece;  // the model without chains
    push(std::move(call));
}

void ChainsAhead::finish()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (failed_) std::rethrow_exception(failed_);
}

void ChainsAhead::hand_on_all()
{
    for (;;) {
        Call call;
        bool failed = false;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            call = std::move(waiting_.front());
            waiting_.pop_front();
            failed = failed_ != nullptr;
        }
        // After a throw the calls are dropped: the sink is given no call
        // after one that failed.
        if (!failed) {
            try {
                if (call.is_chain) {
                    call.piece.models.back().chains.push_back(std::move(call.chain));
                    sink_.chain(call.piece, call.model_index, call.chain_index);
                } else {
                    sink_.model_end(call.piece, call.model_index, call.last, call.so_far);
                }
            } catch (...) {
                std::lock_guard lock(mutex_);
                failed_ = std::current_exception();
            }
        }
        {
            // Its room is given back only now: the call being handed on
            // holds its memory until then.
            std::lock_guard lock(mutex_);
            waiting_size_ -= std::min(waiting_size_, call.size);
        }
        changed_.notify_all();
    }
}

}  // namespace phipsi
