/*
 * Tries the folder in TMPDIR, then /tmp, asking each for a file that never had a name where the
 * system offers that, else for one whose name is removed at once.
 */
#include "coordinates/unnamed_file.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace phipsi {

namespace {

int unnamed_file_in(const char* folder)
{
#ifdef O_TMPFILE
    const int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
#endif
    // A file system without O_TMPFILE: a named file, unlinked at once.
    std::string name = std::string(folder) + "/phipsiplot-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(name.c_str());
    return named;
}

}  // namespace

int open_unnamed_file()
{
    const char* tmpdir = std::getenv("TMPDIR");
    // An unset or empty TMPDIR goes straight to /tmp.
    const int fd = tmpdir && *tmpdir ? unnamed_file_in(tmpdir) : -1;
    return fd >= 0 ? fd : unnamed_file_in("/tmp");
}

}  // namespace phipsi
