// An output file that appears only when it is whole: written to a temporary
// file beside it and renamed over it when complete and on disk. Until then
// the target keeps its previous content, whatever ends the run.
#pragma once
#include <string>

namespace phipsi::cli {

class AtomicFile {
public:
    // Opens target for writing. A regular file, or a name not yet taken, is
    // written through a temporary file in the same folder (the folder of the
    // file a symbolic link names); anything else (a pipe, a terminal,
    // /dev/null) is opened and written directly. On failure fd() is -1 and
    // error() says why.
    explicit AtomicFile(const std::string& target);
    // Not committed: the temporary file is removed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    int fd() const { return fd_; }
    // Whether the bytes go to a temporary file of ours, which nobody else
    // sees until commit().
    bool temporary() const { return !temp_.empty(); }
    // The reason of the last failure (strerror's text), or empty.
    const std::string& error() const { return error_; }

    // Renames the temporary file over the target (a direct output is
    // closed); when durable, flushes it to disk first, so that a crash of
    // the machine cannot leave the name on an empty file. False on failure,
    // with error() set and the temporary removed.
    bool commit(bool durable = true);
    // Closes and removes the temporary; the target is left as it was.
    void discard();

private:
    bool fail(int code);

    std::string target_;  // the file that is replaced
    std::string temp_;    // empty when written directly
    int fd_ = -1;
    std::string error_;
};

// Writes bytes whole to target through an AtomicFile; the reason when that
// fails, or empty.
std::string write_whole_file(const std::string& target, const std::string& bytes, bool durable = true);

}  // namespace phipsi::cli
