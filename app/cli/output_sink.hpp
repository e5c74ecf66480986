// Where the results go: standard output or the file given with -o, written
// with plain write(2) so that a closed pipe and a full disk are told apart.
// A -o file appears only when finish() succeeds.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/atomic_file.hpp"

namespace phipsi::cli {

class OutputSink {
public:
    enum class Status { ok, closed, failed };

    // Empty path: standard output. Check error() after making it.
    explicit OutputSink(const std::string& path);
    ~OutputSink();
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    Status write(std::string_view bytes);
    // Whether what was written can be taken back: the -o file's temporary,
    // which nobody sees until finish().
    bool can_take_back() const { return file_ && file_->temporary() && fd_ >= 0; }
    // Where the next byte goes.
    std::uint64_t position() const;
    // Drops everything written after `position`. When that fails the output
    // is not put in place: finish() fails.
    void take_back(std::uint64_t position);
    // Puts the -o file in place, whole; close and disk errors count. Without
    // it (an error, an interrupt) the file keeps its previous content.
    Status finish();
    // Why opening or writing failed, naming the output.
    const std::string& error() const { return error_; }

private:
    Status fail(const char* doing);

    int fd_ = -1;
    std::optional<AtomicFile> file_;
    std::string name_;
    std::string error_;
    bool broken_ = false;  // bytes that should not be there could not be taken back
};

}  // namespace phipsi::cli
