/*
 * Builds the residue table in one pass over the atom records. A record either opens a row or adds
 * to the open one, and its N, CA or C coordinates go into a sliding window of residues. Psi and
 * omega need atoms of the following residue, so angles are written one row behind the newest. A
 * full table still gets that last write; a fourth main-chain atom ends the reading without it.
 */
#include "pdbtext/residue_assembly.hpp"

#include "geometry/torsion.hpp"
#include "pdbtext/record_reader.hpp"
#include "residues/recognised_names.hpp"
#include "text/fixed_fields.hpp"
#include "text/number_text.hpp"

#include <cstring>
#include <string_view>

namespace phipsi {

namespace {
constexpr char upper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char lower[] = "abcdefghijklmnopqrstuvwxyz";
// Same order as the atoms array in read_residues: one index picks both code and slot.
constexpr int32_t main_chain_codes[3] = {14, 91, 3};  // N, CA, C

void too_many(Out& diagnostics, const AtomRecord& r)
{
    diagnostics.put_repeated(' ', 5);
    diagnostics.put("Too many main-chain atoms in one residue: ");
    diagnostics.put(std::string_view(r.atom_name.data(), 4));
    diagnostics.put(' ');
    diagnostics.put(std::string_view(r.residue_text.data(), 4));
    for (float c : r.xyz) put_fixed(diagnostics, c, 9, 3);
    diagnostics.end_line();
}
}  // namespace

int32_t atom_name_code(const std::array<char, 4>& name)
{
    int32_t code = 0;
    for (char ch : name) {
        if (ch == ' ') continue;
        int32_t v = 27;
        for (int k = 0; k < 26; ++k)
            if (ch == upper[k] || ch == lower[k]) {
                v = k + 1;
                break;
            }
        // CA gives 3 * 30 + 1 = 91; four characters reach at most 754137, well inside int32_t.
        code = code * 30 + v;
    }
    return code;
}

Reading read_residues(PdbSource& source, const std::optional<ResidueRange>& range, Out& diagnostics)
{
    Reading reading;
    std::vector<Residue>& rows = reading.table.rows;
    rows.reserve(256);
    BackboneWindow window;
    int32_t previous_number = 0;
    bool skip = false;  // the open residue's name is not recognised
    int32_t main_chain = 0;
    AtomRecord record;

    for (bool end = false; !end;) {
        RecordKind kind = read_record(source, range, diagnostics, record);
        if (kind == RecordKind::other) continue;
        if (kind == RecordKind::end_of_data) {
            end = true;
        } else {
            // A first residue numbered 0 equals the initial previous_number, so the atom count has
            // to open it.
            bool opens = reading.atoms == 0 || record.residue_number != previous_number;
            if (opens && rows.size() == table_capacity) {
                diagnostics.put_repeated(' ', 5);
                diagnostics.put_line("Residue table is full: only the first 2000 residues are read");
                end = true;
            } else {
                ++reading.atoms;
                if (opens) {
                    skip = false;
                    previous_number = record.residue_number;
                    main_chain = 0;
                    Residue& r = rows.emplace_back();
                    r.label = record.residue_text;
                    // The magnitude: only the name makes a glycine, and
                    // expression tags are numbered -20 to 0. The range test
                    // in reading still used the signed number.
                    int32_t n = record.residue_number;
                    // INT32_MIN has no positive counterpart in int32_t, hence the clamp.
                    r.number = n < 0 ? (n == INT32_MIN ? INT32_MAX : -n) : n;
                    r.number_text = number_text(r.number);
                    std::optional<char> symbol = recognised_symbol(r.label.data());
                    if (!symbol) {
                        skip = true;
                        continue;
                    }
                    r.symbol = *symbol;
                    // A glycine numbered 0 has always been drawn and judged as
                    // any other residue: its mark was the sign of its number.
                    r.glycine = std::memcmp(r.label.data(), "GLY", 3) == 0 && r.number != 0;
                    // Moves only for recognised names: unrecognised rows at the end stay beyond
                    // used, those between recognised ones are counted.
                    reading.table.used = rows.size();
                    // Must come before any atom is stored: the newest place starts absent, so a
                    // missing atom fails dihedral's bond length test.
                    window.shift();
                }
                if (skip) continue;
                int32_t code = atom_name_code(record.atom_name);
                int k = 0;
                while (k < 3 && main_chain_codes[k] != code) ++k;
                if (k == 3) continue;
                // Counts records, not distinct atoms, so a repeated CA uses up a place too.
                if (++main_chain > 3) {
                    too_many(diagnostics, record);
                    reading.end = ReadingEnd::too_many_main_chain_atoms;
                    break;
                }
                Vec3* atoms[3] = {&window.newest.n, &window.newest.ca, &window.newest.c};
                *atoms[k] = record.xyz;
                if (main_chain != 3) continue;
            }
        }
        // At the end of the data this also serves a last residue with fewer than three main-chain
        // atoms: with N alone, psi can be found but omega is bad.
        if (rows.size() >= 3) {
            BackboneAngles a = backbone_angles(window);
            Residue& r = rows[rows.size() - 2];
            r.phi = a.phi;
            r.psi = a.psi;
            r.omega = a.omega;
        }
    }
    reading.looks_like_mmcif = source.looks_like_mmcif();
    return reading;
}

}  // namespace phipsi
