#include "cli/output_guard.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "cli/figure_output.hpp"

namespace phipsi::cli {

namespace {

// A file by its device and inode; a name not yet taken by its folder's and
// its own name, so that x, ./x and /abs/x are one output.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;
    bool operator<(const FileId& o) const
    {
        return std::tie(dev, ino, name) < std::tie(o.dev, o.ino, o.name);
    }
};

struct Output {
    std::string label;  // how the command line named it
    std::string path;
};

std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string cannot_write(const std::string& path, int code)
{
    return "cannot write " + path + ": " + std::strerror(code);
}

// Why path cannot be written, or empty; id is set when the output is a
// regular file or a new name (the only outputs that can destroy anything).
std::string check_writable(const std::string& path, std::optional<FileId>& id)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return cannot_write(path, EISDIR);
        if (::access(path.c_str(), W_OK) != 0) return cannot_write(path, errno);
        if (!S_ISREG(st.st_mode)) return {};
        id = FileId{st.st_dev, st.st_ino, {}};
        // Replaced through a temporary file beside it: its folder must take one.
        char* real = ::realpath(path.c_str(), nullptr);
        const std::string folder = folder_of(real ? real : path);
        std::free(real);
        if (::access(folder.c_str(), W_OK | X_OK) != 0) return cannot_write(path, errno);
        return {};
    }
    if (errno != ENOENT) return cannot_write(path, errno);
    const std::string folder = folder_of(path);
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0) return cannot_write(path, errno);
    if (!S_ISDIR(dir.st_mode)) return cannot_write(path, ENOTDIR);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return cannot_write(path, errno);
    id = FileId{dir.st_dev, dir.st_ino, base_of(path)};
    return {};
}

std::vector<Output> outputs_of(const Options& o)
{
    std::vector<Output> outputs;
    if (!o.output.empty()) outputs.push_back({"-o " + o.output, o.output});
    // The named figures once (--combine writes one even of an empty list),
    // those of the folders per input.
    const auto in_folder = [](const FigureFile& f) { return f.label.find("-dir's") != std::string::npos; };
    for (const FigureFile& f : figure_files(o, "-"))
        if (!in_folder(f)) outputs.push_back({f.label, f.path});
    for (const std::string& input : o.files)
        for (const FigureFile& f : figure_files(o, input))
            if (in_folder(f)) outputs.push_back({f.label, f.path});
    return outputs;
}

}  // namespace

std::string closed_input_problem(const Options& o)
{
    bool named = o.files_from == "-";
    for (const std::string& f : o.files) named = named || f == "-";
    if (!named || ::fcntl(STDIN_FILENO, F_GETFD) != -1) return {};
    return std::string("-: ") + std::strerror(errno);
}

std::string output_problem(const Options& o)
{
    // The list may have named standard input too.
    if (std::string problem = closed_input_problem(o); !problem.empty()) return problem;
    // Two readings of standard input would share its bytes between them.
    if (std::count(o.files.begin(), o.files.end(), "-") > 1)
        return "-: standard input is named more than once";
    if (std::string problem = figure_problem(o); !problem.empty()) return problem;
    // Inputs that exist as regular files; a missing one fails on its own
    // when read, and a name not yet taken cannot be an input.
    std::map<FileId, std::string> inputs;
    auto note_input = [&](const std::string& path) {
        struct stat st {};
        if (path != "-" && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            inputs.emplace(FileId{st.st_dev, st.st_ino, {}}, path);
    };
    if (!o.files_from.empty()) note_input(o.files_from);
    for (const std::string& f : o.files) note_input(f);

    std::map<FileId, std::string> written;
    for (const Output& out : outputs_of(o)) {
        std::optional<FileId> id;
        if (std::string problem = check_writable(out.path, id); !problem.empty()) return problem;
        if (!id) continue;
        if (auto at = inputs.find(*id); at != inputs.end())
            return out.label + " is the input " + at->second + ": nothing was written";
        const auto [at, fresh] = written.emplace(*id, out.label);
        if (!fresh) return out.label + " and " + at->second + " are the same file: nothing was written";
    }
    return {};
}

}  // namespace phipsi::cli
