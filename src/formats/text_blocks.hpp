// A writer's text handed on in blocks as it is written, so that a file of
// any size never has its output held whole by the writer.
#pragma once
#include <cstddef>
#include <string>

namespace phipsi {

// Where the blocks go.
class TextReceiver {
public:
    // May take the block's buffer; the writer starts the next one afresh.
    virtual void take(std::string& block) = 0;

protected:
    ~TextReceiver() = default;
};

class TextBlocks {
public:
    // About this much is handed on at a time: few calls, little held.
    static constexpr std::size_t block_size = std::size_t{64} << 10;

    // Everything appended to `whole`, nothing handed on.
    explicit TextBlocks(std::string& whole) : text_(whole) {}
    explicit TextBlocks(TextReceiver& receiver) : text_(own_), receiver_(&receiver) {}
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;

    // Append here, and call line_end() after each line or few.
    std::string& text() { return text_; }
    void line_end()
    {
        if (receiver_ && text_.size() >= block_size) {
            hand_on();
            // A line more than a block: the next need not double its way up.
            if (text_.capacity() < block_size) text_.reserve(block_size + (block_size >> 2));
        }
    }
    // Hands on what is left; the writer's caller calls it once at the end.
    void flush()
    {
        if (receiver_ && !text_.empty()) hand_on();
    }

private:
    void hand_on()
    {
        receiver_->take(text_);
        text_.clear();
    }

    std::string own_;
    std::string& text_;
    TextReceiver* receiver_ = nullptr;
};

}  // namespace phipsi
