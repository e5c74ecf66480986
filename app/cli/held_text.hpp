// A file's output text kept until its turn to be written comes: in memory up
// to a limit, the rest in an unnamed temporary file, so that a file of any
// size, or many files waiting behind a slow one, hold little memory.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

class HeldText : public TextReceiver {
public:
    // Held whole in memory.
    HeldText() = default;
    // At most `memory_limit` bytes in memory, and those only as the budget
    // allows.
    HeldText(HoldBudget& budget, std::size_t memory_limit) : budget_(&budget), limit_(memory_limit) {}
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

private:
    void release();

    std::vector<std::string> blocks_;  // the text's start, in memory
    std::size_t held_ = 0;             // their bytes
    std::size_t counted_ = 0;          // what they take from the budget
    int fd_ = -1;                      // the rest, when there is more
    std::size_t spilled_ = 0;
    HoldBudget* budget_ = nullptr;
    std::size_t limit_ = static_cast<std::size_t>(-1);
};

}  // namespace phipsi::cli
