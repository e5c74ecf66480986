// Fuzz target: the coordinate record reader and residue assembly on any
// bytes. Input: byte 0 (bit 0 set: a residue range applies), bytes 1 and 2
// the range's first and last residue number (signed bytes), then the bytes
// of the coordinate file.
#include "driver/blocks.hpp"
#include "driver/runend.hpp"
#include "driver/textout.hpp"
#include "geometry/assemble.hpp"
#include "geometry/pdbsource.hpp"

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
    openpdb(bytes);
    rewindpdb();
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t lf = bytes.find('\n', at);
        std::size_t stop = lf == std::string_view::npos ? bytes.size() : lf;
        std::string_view body = bytes.substr(at, stop - at);
        if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
        std::string want(body.substr(0, 80));
        want.resize(80, ' ');
        char got[80];
        if (!nextline(got) || std::memcmp(got, want.data(), 80) != 0) std::abort();
        at = lf == std::string_view::npos ? bytes.size() : lf + 1;
    }
    char got[80];
    if (nextline(got) || nextline(got)) std::abort();  // the end stays the end
    closepdb();
}

bool angle(float a) { return (a >= -180.0f && a <= 180.0f) || a == 1000.0f || a == 2000.0f; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 3) return -1;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
    checklines(bytes);

    resetblocks();
    if (data[0] & 1) {
        cell.ifirst = static_cast<int8_t>(data[1]);
        cell.ilast = static_cast<int8_t>(data[2]);
    }
    std::string console;
    con.fd = -1;
    con.len = 0;
    con.failed = false;
    con.mem = &console;
    openpdb(bytes);
    rewindpdb();
    int32_t natoms = -1, nslots = -1, nknown = -1;
    bool stopped = false;
    try {
        assemble(natoms, nslots, nknown);
    } catch (const RunEnd& e) {
        if (e.status != 0) std::abort();
        stopped = true;  // a fourth main-chain atom in one residue
    }
    closepdb();
    flush(con);
    con.mem = nullptr;
    crlfonly(console);

    if (stopped) {
        const std::string_view last = "Too many main-chain atoms in one residue: ";
        std::size_t start = console.rfind("\r\n", console.size() - 3);
        start = start == std::string::npos ? 0 : start + 2;
        if (console.compare(start, 5 + last.size(), "     " + std::string(last)) != 0) std::abort();
        return 0;
    }
    if (!(0 <= nknown && nknown <= nslots && nslots <= maxres && nslots <= natoms)) std::abort();
    for (int k = 1; k <= nslots; ++k) {
        if (!angle(atom.phi[k]) || !angle(atom.psi[k])) std::abort();
        float w = oth.omega[k];
        if (!((w >= -180.0f && w <= 180.0f) || w == 1000.0f)) std::abort();
        if (std::strchr("AEQDNLGKSVRTPIMFYCWHOB", cha.code[k]) == nullptr || cha.code[k] == '\0')
            std::abort();
        // Only glycines carry the mark, and they are recognised.
        if (atom.resnum[k] < 0 && (std::memcmp(cha.label[k], "GLY", 3) != 0 || k > nknown))
            std::abort();
    }
    if (nslots >= 1 && (atom.phi[1] != 2000.0f || atom.psi[1] != 2000.0f)) std::abort();
    for (int k = nslots + 1; k <= maxres; ++k)
        if (atom.phi[k] != 0.0f || atom.psi[k] != 0.0f || atom.resnum[k] != 0 ||
            cha.code[k] != '\0')
            std::abort();
    return 0;
}
