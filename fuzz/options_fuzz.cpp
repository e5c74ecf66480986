// Fuzz target: the command line's option parser on any argument lists. The
// input is the arguments separated by NUL bytes (argv[0] is the program).
// Whatever the arguments: no exception and no exit from the parser; either
// options (status 0, nothing on either stream), or help or version text
// (status 0, on standard output only), or a usage error (status 2, on
// standard error only, a line naming the program and the usage line). The
// same arguments parse the same way twice.
#include "cli/options.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace phipsi::cli;

struct Outcome {
    Parsed parsed;
    std::string out, err;
};

Outcome parse(const std::vector<std::string>& args)
{
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    Outcome o{parse_options(static_cast<int>(args.size()), argv.data(), out, err), {}, {}};
    o.out = out.str();
    o.err = err.str();
    return o;
}

bool same(const Options& a, const Options& b)
{
    return a.files == b.files && a.files_from == b.files_from && a.output == b.output &&
           a.format == b.format && a.color == b.color && a.plot_class == b.plot_class &&
           a.figure_class == b.figure_class && a.selection.model == b.selection.model &&
           a.selection.chains == b.selection.chains && a.selection.first == b.selection.first &&
           a.selection.last == b.selection.last && a.jobs == b.jobs && a.quiet == b.quiet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::vector<std::string> args{"phipsiplot", ""};
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    if (args.size() > 40) return -1;

    Outcome a = parse(args);
    const Parsed& p = a.parsed;
    if (p.options) {
        const Options& o = *p.options;
        if (p.status != 0 || !a.out.empty() || !a.err.empty()) std::abort();
        if (o.files.empty() && o.files_from.empty()) std::abort();
        if (o.jobs > 1024 || (o.selection.model && *o.selection.model < 1)) std::abort();
        if (o.selection.first && o.selection.last && o.selection.first->number > o.selection.last->number)
            std::abort();
    } else if (p.status == 0) {
        if (a.out.empty() || !a.err.empty() || a.out.back() != '\n') std::abort();
    } else if (p.status == 2) {
        if (!a.out.empty() || a.err.rfind("phipsiplot: ", 0) != 0 || a.err.back() != '\n' ||
            a.err.find("Usage: phipsiplot") == std::string::npos)
            std::abort();
    } else {
        std::abort();
    }

    Outcome b = parse(args);
    const char* differs = b.parsed.status != p.status                             ? "status"
                          : b.parsed.options.has_value() != p.options.has_value() ? "options or not"
                          : b.out != a.out                                        ? "standard output"
                          : b.err != a.err                                        ? "standard error"
                          : p.options && !same(*p.options, *b.parsed.options)     ? "options"
                                                                                  : nullptr;
    if (differs) {
        std::fprintf(stderr,
                     "fuzz_options: a second parse differs in its %s\n--- first\n%s%s--- second\n%s%s",
                     differs, a.out.c_str(), a.err.c_str(), b.out.c_str(), b.err.c_str());
        std::abort();
    }
    return 0;
}
