// Standard input made readable twice. The fast reader streams a file and
// may decline it part way, leaving it to gemmi, which reads it again from
// the start; a pipe cannot be read again, so its bytes are first copied into
// an unnamed temporary file (in $TMPDIR, else /tmp), which disappears with
// the process however it ends. Standard input that is a regular file read
// from its start needs no copy.
#pragma once
#include <optional>
#include <string>

namespace phipsi {

class StandardInputCopy {
public:
    // Nothing, with standard input untouched, when no temporary file can be
    // made or reopened by name: the caller reads standard input once, as
    // before. Throws ReadError when standard input cannot be read or the
    // copy cannot be written (standard input is then partly consumed).
    static std::optional<StandardInputCopy> make();

    StandardInputCopy(StandardInputCopy&& other) noexcept;
    StandardInputCopy& operator=(StandardInputCopy&&) = delete;
    StandardInputCopy(const StandardInputCopy&) = delete;
    StandardInputCopy& operator=(const StandardInputCopy&) = delete;
    ~StandardInputCopy();

    // A name that opens the copy from its first byte, as often as wanted.
    const std::string& path() const { return path_; }

private:
    StandardInputCopy(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_;  // -1 when standard input itself is read again
    std::string path_;
};

}  // namespace phipsi
