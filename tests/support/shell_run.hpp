// Test support: a shell command run to its end, its output and status kept.
#pragma once
#include <filesystem>
#include <string>

#include "support/files.hpp"

namespace phipsi::test {

struct ShellRun {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
};

// Runs command with sh -c; standard input is /dev/null unless the command
// redirects it.
ShellRun shell(const std::string& command);

// A fresh empty folder under the system's temporary folder, removed with the object.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// Single-quoted for sh.
std::string quoted(const std::string& text);

}  // namespace phipsi::test
