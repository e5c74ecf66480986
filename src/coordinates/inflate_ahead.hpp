// gzip inflated on a thread of its own, a few blocks ahead of the reader:
// on a large compressed file, inflating takes as long as a good part of the
// reading, and the two then run side by side.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "coordinates/gzip_inflater.hpp"

namespace phipsi {

class InflateAhead {
public:
    // Starts the thread; std::system_error when it cannot be started.
    explicit InflateAhead(std::unique_ptr<GzipInflater> inflater);
    // Stops the thread, which ends its current block first.
    ~InflateAhead();
    InflateAhead(const InflateAhead&) = delete;
    InflateAhead& operator=(const InflateAhead&) = delete;

    // As GzipInflater::read: 0 at the end of the data or on a problem.
    std::size_t read(char* out, std::size_t room);
    // Why the data ended early; meaningful once read() gave 0.
    const std::string& problem() const { return problem_; }

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;  // 0: the end of the data
    };
    void inflate_all();

    std::unique_ptr<GzipInflater> inflater_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Both made to their full size first: the thread never allocates, so
    // that it cannot fail between a block and the next.
    std::vector<Block> full_;                     // inflated, in order
    std::vector<std::unique_ptr<char[]>> empty_;  // to be filled
    bool stop_ = false;
    std::string problem_;  // handed over with the last block
    // The block being read out.
    Block current_;
    std::size_t taken_ = 0;
    bool ended_ = false;
    std::thread thread_;  // last: started once everything else is made
};

}  // namespace phipsi
