// Fuzz target: any bytes as a structure file, through the whole reading
// stage of the command line (format by content, gzip, gemmi's PDB and mmCIF
// readers, residue assembly, selection), then validated and written as TSV
// and JSON Lines with the validation columns, as the terminal plot of all
// classes, and as phenix.ramalyze's text.
//
// Input: byte 0 flags (bit 0 --model from byte 1, bit 1 --chain A, bit 2
// --range from bytes 2 and 3, bit 3 gzip-compress the file, bit 4 then cut
// the compressed file short at byte 4's share of it, bit 5 plot all six
// classes rather than General), bytes 5.. the file.
#include "formats/ramalyze_text.hpp"
#include "formats/table_writer.hpp"
#include "formats/terminal_plot.hpp"
#include "formats/validation_columns.hpp"
#include "ramalyze/ramalyze_selection.hpp"
#include "structure/parent_code.hpp"
#include "structure/read_backbone.hpp"
#include "structure/read_error.hpp"
#include "structure/structure_file.hpp"

#include "support/json.hpp"

#include "memory_file.hpp"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace phipsi;
using fuzz::gzip;
using fuzz::MemoryFile;

bool angle(const std::optional<double>& a) { return !a || (std::isfinite(*a) && *a > -180.0 && *a <= 180.0); }

void check_rows(const BackboneFile& f, const Selection& sel)
{
    if (!f.error.empty()) {
        // One line, and no rows presented as if the file had been read.
        if (!f.rows.empty() || f.error.find('\n') != std::string::npos) std::abort();
        return;
    }
    if (f.rows.empty() && f.note.empty()) std::abort();  // an empty result is always explained
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        const BackboneRow& r = f.rows[i];
        if (!angle(r.phi) || !angle(r.psi) || !angle(r.omega)) std::abort();
        if (r.omega && !r.phi) std::abort();           // both need the peptide bond before
        if (r.before_proline && !r.psi) std::abort();  // needs the one after
        if (!sel.wants_model(r.model) || !sel.wants_chain(r.chain) || !sel.wants_residue(r.seqnum, r.icode))
            std::abort();
        if (r.code != parent_code(r.resname)) std::abort();
        // A residue's rows follow in letter order; counts take the blank or A
        // one. (A chain ID may come back later in a file, so a row with the
        // same ID as the one before may still start a residue.)
        bool first = i == 0 || f.rows[i - 1].model != r.model || f.rows[i - 1].chain != r.chain ||
                     f.rows[i - 1].seqnum != r.seqnum || f.rows[i - 1].icode != r.icode;
        if (r.counted_conformer != (r.altloc == '\0' || r.altloc == 'A')) std::abort();
        // Lettered rows stay in order. Two rows of one label without a letter
        // may follow each other: a chain ID that comes back after a chain
        // giving no rows is a chain of its own (fuzz/regressions/structure/
        // chain-id-back-after-a-chain-without-rows).
        if (!first && r.altloc != '\0' && !(r.altloc > f.rows[i - 1].altloc)) std::abort();
    }
}

// Every TSV line has the header's fields; every JSON Lines line is one object
// with the header's keys.
void check_written(const std::vector<BackboneRow>& rows, bool all_classes)
{
    const std::vector<std::string> extra(validation_column_names.begin(), validation_column_names.end());
    TableWriter tsv(TableFormat::tsv, extra), jsonl(TableFormat::jsonl, extra);
    std::string head, t, j;
    tsv.header(head);
    const auto tabs = std::count(head.begin(), head.end(), '\t');
    for (const BackboneRow& r : rows) {
        const auto cells = validation_cells(r);
        t.clear();
        j.clear();
        tsv.row(t, "x", r, cells);
        jsonl.row(j, "x", r, cells);
        if (t.back() != '\n' || std::count(t.begin(), t.end(), '\n') != 1 ||
            std::count(t.begin(), t.end(), '\t') != tabs)
            std::abort();
        j.pop_back();
        auto v = test::parsejson(j);
        if (!v || v->kind != test::Json::Object || static_cast<long>(v->keys.size()) != tabs + 1)
            std::abort();
    }
    PlotOptions options;
    if (all_classes) options.rama_class = std::nullopt;
    options.color = rows.size() % 2;
    std::string plot;
    write_terminal_plot(rows, options, plot);
}

// phenix.ramalyze's text: its summary counts each residue once.
void check_ramalyze(const std::string& path, const Selection& sel)
{
    try {
        RamalyzeSelection r = ramalyze_file(path, sel);
        const long counted = std::count_if(r.residues.begin(), r.residues.end(),
                                           [](const RamalyzeResidue& x) { return x.counted; });
        if (r.summary.favored < 0 || r.summary.allowed < 0 || r.summary.outliers < 0 ||
            r.summary.total() != counted)
            std::abort();
        std::string text;
        write_ramalyze(r, text);
    } catch (const ReadError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 5) return -1;
    const uint8_t flags = data[0];
    Selection sel;
    if (flags & 1) sel.model = static_cast<int8_t>(data[1]);
    if (flags & 2) sel.chains = {"A"};
    if (flags & 4) {
        int first = static_cast<int8_t>(data[2]), last = static_cast<int8_t>(data[3]);
        if (first > last) std::swap(first, last);
        // An insertion code at either end, or none.
        sel.first = ResidueBound{first, flags & 64 ? 'A' : '\0'};
        sel.last = ResidueBound{last, flags & 128 ? 'B' : '\0'};
    }
    std::string bytes(reinterpret_cast<const char*>(data) + 5, size - 5);
    if (flags & 8) {
        bytes = gzip(bytes);
        if (flags & 16) bytes.resize(bytes.size() * data[4] / 256);
    }
    MemoryFile file(bytes);
    BackboneFile f = read_backbone(file.path, sel);
    check_rows(f, sel);
    check_written(f.rows, flags & 32);
    if (f.error.empty()) check_ramalyze(file.path, sel);
    return 0;
}
