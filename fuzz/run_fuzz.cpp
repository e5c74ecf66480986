// Fuzz target: one whole run in this process, console and output file in
// memory. Input: the console answers, then the marker @@PDB@@, then the
// bytes of the coordinate file (none when the marker is missing).
//
// The plot has no upper limit on its rows: an answer of 2000000000 rows is
// a valid request for a plot of that many lines. Such inputs measure only
// the fuzzer's patience, so an input whose answers would ask for more than
// 2000 rows is rejected here (the program is not changed for it).
#include "dialogue/run_dialogue.hpp"
#include "text/scan_numbers.hpp"

#include "fuzz/crlf.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view marker = "@@PDB@@";
constexpr int64_t maxrows = 2000;

// The answers as the console gives them: lines ending at LF, CR or CR LF, a
// last line without an end included, each cut or blank-filled to 80.
std::vector<std::string> answerlines(std::string_view in)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < in.size()) {
        std::size_t e = in.find_first_of("\r\n", at);
        std::size_t stop = e == std::string_view::npos ? in.size() : e;
        std::string a(in.substr(at, stop - at).substr(0, 80));
        a.resize(80, ' ');
        lines.push_back(a);
        at = stop + 1;
        if (e != std::string_view::npos && in[e] == '\r' && at < in.size() && in[at] == '\n') ++at;
    }
    return lines;
}

int64_t number(const std::string& a) { return phipsi::first_number(a.data()); }

// The rows the plot would draw, following the dialogue's optional questions;
// 0 when the answers run out before the rows question.
int64_t rowsasked(const std::vector<std::string>& a)
{
    std::size_t q = 6;  // file, chain, range, output, title, table come first
    if (a.size() <= q) return 0;
    bool mode2 = number(a[q++]) == 2;
    if (mode2) ++q;  // single symbol
    if (a.size() <= q) return 0;
    bool kept = a[q][0] == 'n' || a[q][0] == 'N';
    ++q;
    if (kept && mode2) ++q;  // glycine symbol
    ++q;                     // columns: at most 250, and the derived rows follow them
    if (a.size() <= q) return 0;
    int64_t rows = number(a[q]);
    return rows + rows % 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t cut = all.find(marker);
    std::string_view answers = all.substr(0, cut);
    std::string_view pdb =
        cut == std::string_view::npos ? std::string_view() : all.substr(cut + marker.size());
    if (rowsasked(answerlines(answers)) > maxrows) return -1;

    std::string console, errors, output;
    int status;
    {
        phipsi::ConsoleInput in(answers);
        phipsi::Out con(console), err(errors);
        phipsi::DialogueSetup s{in, con, err};
        s.coordinates = &pdb;
        s.report = &output;
        status = phipsi::run_dialogue(s);
    }

    // Status 0, or 2 with a report; with status 0 at most the format hint.
    if (status != 0 && status != 2) std::abort();
    if (status == 2 && errors.empty()) std::abort();
    if (status == 0 && !errors.empty() && errors.find("looks like PDBx/mmCIF") == std::string::npos)
        std::abort();
    if (status == 0 && std::count(errors.begin(), errors.end(), '\n') > 1) std::abort();
    crlfonly(console);
    crlfonly(output);
    const std::string_view head = " N O N - G R A P H I C A L   R A M A C H A N D R A N   P L O T";
    if (!output.empty() && output.compare(0, head.size(), head) != 0) std::abort();
    return 0;
}
