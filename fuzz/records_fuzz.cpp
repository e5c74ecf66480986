// Fuzz target: the coordinate record reader and residue assembly on any
// bytes. Input: byte 0 (bit 0 set: a residue range applies), bytes 1 and 2
// the range's first and last residue number (signed bytes), then the bytes
// of the coordinate file.
#include "pdbtext/pdb_source.hpp"
#include "pdbtext/residue_assembly.hpp"
#include "text/out.hpp"

#include "fuzz/crlf.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace phipsi;

// The lines as the reader must give them: split at LF, a CR just before the
// LF (or as the last byte) dropped, then cut or blank-filled to 80 columns.
void checklines(std::string_view bytes)
{
    PdbSource source(bytes);
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t lf = bytes.find('\n', at);
        std::size_t stop = lf == std::string_view::npos ? bytes.size() : lf;
        std::string_view body = bytes.substr(at, stop - at);
        if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
        std::string want(body.substr(0, 80));
        want.resize(80, ' ');
        const char* got = source.next_line();
        if (!got || std::memcmp(got, want.data(), 80) != 0) std::abort();
        at = lf == std::string_view::npos ? bytes.size() : lf + 1;
    }
    if (source.next_line() || source.next_line()) std::abort();  // the end stays the end
}

bool angle(const Angle& a) { return !a.computed() || (a.degrees >= -180.0f && a.degrees <= 180.0f); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 3) return -1;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
    checklines(bytes);

    std::optional<ResidueRange> range;
    if (data[0] & 1) range = residue_range(static_cast<int8_t>(data[1]), static_cast<int8_t>(data[2]));
    std::string console;
    Reading reading;
    {
        Out diagnostics(console);
        PdbSource source(bytes);
        reading = read_residues(source, range, diagnostics);
    }
    crlfonly(console);

    if (reading.end == ReadingEnd::too_many_main_chain_atoms) {
        const std::string_view last = "Too many main-chain atoms in one residue: ";
        std::size_t start = console.rfind("\r\n", console.size() - 3);
        start = start == std::string::npos ? 0 : start + 2;
        if (console.compare(start, 5 + last.size(), "     " + std::string(last)) != 0) std::abort();
        return 0;
    }
    const ResidueTable& t = reading.table;
    const std::size_t nslots = t.rows.size();
    if (!(t.used <= nslots && nslots <= table_capacity && nslots <= static_cast<std::size_t>(reading.atoms)))
        std::abort();
    for (std::size_t k = 0; k < nslots; ++k) {
        const Residue& r = t.rows[k];
        if (!angle(r.phi) || !angle(r.psi) || !angle(r.omega)) std::abort();
        if (std::strchr("AEQDNLGKSVRTPIMFYCWHOB", r.symbol) == nullptr || r.symbol == '\0') std::abort();
        // Only glycines carry the mark, and they are recognised.
        if (r.glycine && (std::memcmp(r.label.data(), "GLY", 3) != 0 || k >= t.used)) std::abort();
    }
    if (nslots >= 1 &&
        (t.rows[0].phi.state != AngleState::not_computed || t.rows[0].psi.state != AngleState::not_computed))
        std::abort();
    return 0;
}
