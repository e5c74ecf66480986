// SIGINT and SIGTERM during a command-line run. No handler runs: the
// signals are blocked in every thread and one thread waits for them, so
// the work done on an interrupt (removing the temporary files of outputs
// not yet whole) is ordinary code, not async-signal-safe code.
#pragma once
#include <string>
#include <sys/types.h>

namespace phipsi::cli {

// Blocks SIGINT and SIGTERM in the calling thread (and so in every thread it
// starts afterwards) and starts the thread that waits for them. On either,
// the temporary files below are removed and the process ends at once with
// status 128 + the signal's number, as shells expect. Call before starting
// any other thread; later calls do nothing.
void watch_interrupts();

// A temporary file the interrupt must remove, created exclusively with
// `mode` (the umask applies): its descriptor, or -1 with errno set. An
// interrupt sees the file either not yet created or registered.
int create_temporary(const std::string& path, mode_t mode);

// Renames the temporary over target, or removes it; either way it is no
// longer the interrupt's to remove. rename_temporary returns rename(2)'s
// result (errno set on failure, the temporary still registered).
int rename_temporary(const std::string& path, const std::string& target);
void remove_temporary(const std::string& path);

}  // namespace phipsi::cli
