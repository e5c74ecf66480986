// Where the results go: standard output or the file given with -o, written
// with plain write(2) so that a closed pipe and a full disk are told apart.
#pragma once
#include <string>
#include <string_view>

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
    // Flushes the file to its end; for -o files, close errors count.
    Status finish();
    // Why opening or writing failed, naming the output.
    const std::string& error() const { return error_; }

private:
    Status fail(const char* doing);

    int fd_ = -1;
    bool owned_ = false;
    std::string name_;
    std::string error_;
};

}  // namespace phipsi::cli
