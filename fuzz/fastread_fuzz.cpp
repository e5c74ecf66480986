// Fuzz target: any bytes as a structure file, read by the fast reader and by
// gemmi. Wherever the fast reader reads a file, gemmi must read it too and
// give the same rows to the bit and the same note, and the two structures
// (each reading of a PDB file) the same facts, Rama-Z cells, phenix.ramalyze
// text and Rama-Z text; the tables' reading, a chain at a time, the same
// rows, note and Rama-Z cells as gemmi's whole structure; the automatic
// choice must always give what gemmi gives, rows or error.
//
// With bit 3 of the flags, the tables' reading builds the chains and scores
// them on a thread of their own behind the reading, as for a large file: the
// same text, and a file declined for the same reason as the reader alone
// gives.
//
// Input: byte 0 flags (bit 0 gzip-compress the file, bit 1 select chain A,
// bit 2 select model 2, bit 3 the thread behind the reading), bytes 1.. the
// file.
#include "coordinates/fast_structure.hpp"
#include "coordinates/read_rows.hpp"
#include "formats/table_columns.hpp"
#include "formats/table_stream.hpp"
#include "structure/structure_file.hpp"
#include "support/structure_outputs.hpp"

#include "memory_file.hpp"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace phipsi;
using fuzz::gzip;
using fuzz::MemoryFile;

bool same_rows(const BackboneFile& a, const BackboneFile& b) { return a.rows == b.rows; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string bytes = flags & 1 ? gzip(text) : std::string(text);
    MemoryFile file(bytes);
    Selection sel;
    if (flags & 2) sel.chains = {"A"};
    if (flags & 4) sel.model = 2;
    const std::size_t ahead_from = flags & 8 ? 0 : chains_ahead_from;

    const BackboneFile gemmi = read_rows(file.path, sel, Reader::gemmi);
    const BackboneFile fast = read_rows(file.path, sel, Reader::fast);
    const BackboneFile automatic = read_rows(file.path, sel, Reader::automatic);
    if (fast.error.empty() && (!gemmi.error.empty() || fast.note != gemmi.note || !same_rows(fast, gemmi)))
        std::abort();  // the fast reader read a file otherwise than gemmi
    // Both readings of a PDB file (one for mmCIF): the same facts, and the
    // same outputs from the structures.
    if (fast.error.empty())
        for (const ReadAs names : {ReadAs::meant, ReadAs::phenix}) {
            const FastReading slim = *fast_read(file.path, Reader::fast, names);
            PdbFacts facts;
            const gemmi::Structure whole = read_structure_file(file.path, &facts, names);
            if (slim.facts.model_records != facts.model_records ||
                slim.facts.left_justified_names != facts.left_justified_names ||
                test::structure_outputs(slim.structure, fast.rows, sel, slim.facts) !=
                    test::structure_outputs(whole, gemmi.rows, sel, facts))
                std::abort();
        }
    if (fast.error.empty()) {
        std::vector<BackboneRow> rows;
        std::string text;
        TableStream stream(
            sel, [&](const std::vector<BackboneRow>& chain, const RamaZByModel& scores, std::size_t) {
                rows.insert(rows.end(), chain.begin(), chain.end());
                text += test::table_text(chain, &scores);
            });
        const std::optional<PdbFacts> facts =
            fast_stream(file.path, Reader::fast, stream, ReadAs::meant, ahead_from);
        const StreamedTable streamed = stream.finish(facts.value());
        const TableFile whole = read_table_file(file.path, sel);
        // A file whose models' numbers repeat is read whole by the tables:
        // what was handed on is not compared then.
        if (!whole.file.error.empty() || streamed.note != whole.file.note ||
            (!streamed.reread &&
             (rows != whole.file.rows || text != test::table_text(whole.file.rows, whole.rama_z.get()))))
            std::abort();
    }
    if (!fast.error.empty()) {
        TableStream stream(sel, [](const std::vector<BackboneRow>&, const RamaZByModel&, std::size_t) {});
        const FastOutcome streamed = fast_stream(file.path, ReadAs::meant, stream, ahead_from);
        if (streamed.structure || streamed.declined != fast_structure(file.path).declined) std::abort();
    }
    if (automatic.error != gemmi.error || automatic.note != gemmi.note || !same_rows(automatic, gemmi))
        std::abort();
    return 0;
}
