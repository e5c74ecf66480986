// The chains a streaming reader gives, handed on to another sink on a thread
// of its own, a few chains behind the reader: on a large file, what is made
// of each chain (its rows, their validation, the scores, the text) takes as
// long as reading it, and the two then run side by side. The other sink is
// given the same calls, in the same order, from that one thread. What it
// throws comes back on the reader's thread, at its next call or at finish;
// the calls after are dropped.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include <gemmi/model.hpp>

#include "structure/chain_sink.hpp"

namespace phipsi {

class ChainsAhead final : public ChainSink {
public:
    // Starts the thread; std::system_error when it cannot be started.
    // `sink` outlives it.
    explicit ChainsAhead(ChainSink& sink);
    // Drops what has not been handed on yet and stops the thread, which
    // ends the call it is in first.
    ~ChainsAhead();
    ChainsAhead(const ChainsAhead&) = delete;
    ChainsAhead& operator=(const ChainsAhead&) = delete;

    void chain(const gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index) override;
    void take_chain(gemmi::Structure& piece, std::size_t model_index, std::size_t chain_index) override;
    void model_end(const gemmi::Structure& piece, std::size_t model_index, bool last,
                   const PdbFacts& so_far) override;

    // Returns once the sink was given every call; rethrows what it threw.
    void finish();

private:
    struct Call {
        gemmi::Structure piece;  // the model without chains
        gemmi::Chain chain{""};  // for a chain
        bool is_chain = false;
        std::size_t model_index = 0, chain_index = 0;
        bool last = false;
        PdbFacts so_far;
        std::size_t size = 1;  // what it counts against the room
    };
    void push(Call call);
    void hand_on_all();

    ChainSink& sink_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Call> waiting_;
    std::size_t waiting_size_ = 0;
    bool closing_ = false;
    std::exception_ptr failed_;
    std::thread thread_;  // last: started once everything else is made
};

}  // namespace phipsi
