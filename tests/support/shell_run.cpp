/*
 * Runs a command through the system's shell, catching its output in files inside a temporary
 * folder that lasts for one call.
 */
#include "support/shell_run.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace phipsi::test {

std::string quoted(const std::string& text)
{
    std::string q = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quoting is closed, a quote added and
        // the quoting reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "phipsi-test-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

ShellRun shell(const std::string& command)
{
    TempDir tmp;
    const std::string out = tmp / "out", err = tmp / "err";
    // The parentheses make the redirections cover a whole list such as "a; b".
    const std::string full = "( " + command + " ) < /dev/null > " + quoted(out) + " 2> " + quoted(err);
    ShellRun r;
    const int raw = std::system(full.c_str());
    if (raw != -1 && WIFEXITED(raw))
        r.status = WEXITSTATUS(raw);
    else if (raw != -1 && WIFSIGNALED(raw))
        r.status = 128 + WTERMSIG(raw);
    r.out = read_file(out);
    r.err = read_file(err);
    return r;
}

}  // namespace phipsi::test
