// A file's output text kept until its turn to be written comes: in memory up
// to a limit, the rest in an unnamed temporary file, so that a file of any
// size, or many files waiting behind a slow one, hold little memory.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output_sink.hpp"
#include "formats/text_blocks.hpp"

namespace phipsi::cli {

// The memory every held text of a run may take together; what one text
// cannot have goes to its temporary file.
class HoldBudget {
public:
    explicit HoldBudget(std::size_t bytes) : left_(bytes) {}
    bool take(std::size_t bytes);
    void give_back(std::size_t bytes) { left_.fetch_add(bytes, std::memory_order_relaxed); }

private:
    std::atomic<std::size_t> left_;
};

// The text could not be kept: its temporary file could not be made, or
// grow (a full disk). what() is the one line that says why.
class HoldError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whose turn it is to be written: the file before it all written, the
// output free for the file to write to as it goes. Set only where what a
// file that then fails wrote can be taken back.
class OutputTurn {
public:
    explicit OutputTurn(OutputSink& sink) : sink_(sink) {}
    // On the thread that writes the output, before waiting for `index`.
    void begin(std::size_t index) { index_.store(index, std::memory_order_release); }
    bool is(std::size_t index) const { return index_.load(std::memory_order_acquire) == index; }
    OutputSink& sink() const { return sink_; }

private:
    OutputSink& sink_;
    std::atomic<std::size_t> index_{static_cast<std::size_t>(-1)};
};

class HeldText : public TextReceiver {
public:
    // Held whole in memory.
    HeldText() = default;
    // At most `memory_limit` bytes in memory, and those only as the budget
    // allows.
    HeldText(HoldBudget& budget, std::size_t memory_limit) : budget_(&budget), limit_(memory_limit) {}
    // The same, and once it is the text's turn (item `index` of `turn`), the
    // text goes straight out; unless kept, it is taken back when dropped.
    HeldText(HoldBudget& budget, std::size_t memory_limit, OutputTurn* turn, std::size_t index)
        : budget_(&budget), limit_(memory_limit), turn_(turn), index_(index)
    {
    }
    HeldText(HeldText&& other) noexcept;
    HeldText& operator=(HeldText&& other) noexcept;
    HeldText(const HeldText&) = delete;
    HeldText& operator=(const HeldText&) = delete;
    ~HeldText();

    // Throws HoldError.
    void take(std::string& block) override;

    bool empty() const { return held_ == 0 && spilled_ == 0; }
    std::size_t size() const { return held_ + spilled_; }
    // How much went to the temporary file.
    std::size_t spilled() const { return spilled_; }
    // The memory the text holds.
    std::size_t memory() const { return counted_; }

    // Hands the text to `emit` in order, in blocks, until it returns false.
    // False when it did, or when the temporary file could not be read back
    // (`problem` then says why).
    bool send(const std::function<bool(std::string_view)>& emit, std::string& problem) const;

    // Whether the text went out in its turn, and how the output took it.
    bool went_out() const { return direct_; }
    OutputSink::Status out_status() const { return status_; }
    // What went out stays there.
    void keep() { kept_ = true; }

private:
    void release();
    void go_out();
    void put(std::string_view bytes);

    std::vector<std::string> blocks_;  // the text's start, in memory
    std::size_t held_ = 0;             // their bytes
    std::size_t counted_ = 0;          // what they take from the budget
    int fd_ = -1;                      // the rest, when there is more
    std::size_t spilled_ = 0;
    HoldBudget* budget_ = nullptr;
    std::size_t limit_ = static_cast<std::size_t>(-1);
    OutputTurn* turn_ = nullptr;
    std::size_t index_ = 0;
    bool direct_ = false;  // written straight to the output since mark_
    bool kept_ = false;
    std::uint64_t mark_ = 0;
    OutputSink::Status status_ = OutputSink::Status::ok;
};

}  // namespace phipsi::cli
