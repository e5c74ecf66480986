#include "structure/backbone_rows.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "structure/backbone_walk.hpp"
#include "structure/parent_code.hpp"

namespace phipsi {

namespace {

// The atom of the position in the given conformer: its own altloc or the
// shared (blank) one. Without conformers, the first atom of that name.
const gemmi::Atom* find(Position pos, std::string_view name, gemmi::El el, char altloc)
{
    const char request = altloc == '\0' ? '*' : altloc;
    for (const gemmi::Residue& r : pos)
        for (const gemmi::Atom& a : r.atoms)
            if (a.name == name && a.element == el && a.altloc_matches(request)) return &a;
    return nullptr;
}

// The residue (name) the conformer belongs to: the one holding atoms of that
// altloc, else the first.
const gemmi::Residue& variant(Position pos, char altloc)
{
    if (altloc != '\0' && pos.size() > 1)
        for (const gemmi::Residue& r : pos)
            for (const gemmi::Atom& a : r.atoms)
                if (a.altloc == altloc) return r;
    return pos.front();
}

constexpr std::string_view N = "N", CA = "CA", C = "C";
constexpr PeptideLink bonded = gemmi_peptide_link;

void add_letter(std::string& letters, char altloc)
{
    if (altloc != '\0' && letters.find(altloc) == std::string::npos) letters += altloc;
}

// Conformer letters a residue's rows are made for, as phenix.ramalyze
// (MolProbity) lists them: those of its N, CA, C, O, CB and H, and of the C
// before and the N after across each peptide bond. An alternate that starts
// at CB gives rows of its own (with the same angles); one that starts beyond
// CB gives none.
std::string conformer_letters(const Position* prev, Position pos, const Position* next)
{
    std::string letters;
    for (const gemmi::Residue& r : pos)
        for (const gemmi::Atom& a : r.atoms)
            if ((a.name == N && a.element == gemmi::El::N) ||
                ((a.name == CA || a.name == C) && a.element == gemmi::El::C) || a.name == "O" ||
                a.name == "CB" || a.name == "H")
                add_letter(letters, a.altloc);
    auto from_neighbour = [&](const Position& other, std::string_view name, gemmi::El el,
                              std::string_view own_name, gemmi::El own_el) {
        // This residue's atom of each letter is looked up once: a hostile
        // file can give the neighbour any number of atoms in a few letters.
        // The table is cleared only once a neighbour's atom has a letter,
        // which few have: 2 kB cleared twice for every residue showed in
        // the profile of a large file.
        std::array<const gemmi::Atom*, 256> own;
        std::array<bool, 256> looked;
        bool cleared = false;
        for (const gemmi::Residue& r : other)
            for (const gemmi::Atom& a : r.atoms)
                if (a.altloc != '\0' && a.name == name && a.element == el &&
                    letters.find(a.altloc) == std::string::npos) {
                    const auto k = static_cast<unsigned char>(a.altloc);
                    if (!cleared) {
                        looked.fill(false);
                        cleared = true;
                    }
                    if (!looked[k]) {
                        own[k] = find(pos, own_name, own_el, a.altloc);
                        looked[k] = true;
                    }
                    if (own[k] && (name == C ? bonded(&a, own[k]) : bonded(own[k], &a))) letters += a.altloc;
                }
    };
    if (prev) from_neighbour(*prev, C, gemmi::El::C, N, gemmi::El::N);
    if (next) from_neighbour(*next, N, gemmi::El::N, C, gemmi::El::C);
    std::sort(letters.begin(), letters.end());
    return letters;
}

}  // namespace

void append_chain_rows(const gemmi::Chain& chain, int model, const Selection& selection,
                       std::vector<BackboneRow>& rows)
{
    const std::vector<Position> pos = positions(chain);
    for (std::size_t i = 0; i < pos.size(); ++i) {
        const gemmi::Residue& head = pos[i].front();
        const int seqnum = head.seqid.num.value;
        if (!selection.wants_residue(seqnum, head.seqid.icode)) continue;
        const Position* prev = i > 0 ? &pos[i - 1] : nullptr;
        const Position* next = i + 1 < pos.size() ? &pos[i + 1] : nullptr;
        std::string letters = conformer_letters(prev, pos[i], next);
        if (letters.empty()) letters.push_back('\0');
        for (char altloc : letters) {
            const gemmi::Atom* n = find(pos[i], N, gemmi::El::N, altloc);
            const gemmi::Atom* ca = find(pos[i], CA, gemmi::El::C, altloc);
            const gemmi::Atom* c = find(pos[i], C, gemmi::El::C, altloc);
            if (!n || !ca || !c) continue;
            BackboneRow row;
            row.model = model;
            row.chain = chain.name;
            row.seqnum = seqnum;
            row.icode = head.seqid.icode == '\0' ? ' ' : head.seqid.icode;
            row.altloc = altloc;
            row.resname = variant(pos[i], altloc).name;
            row.code = parent_code(row.resname);
            row.counted_conformer = altloc == '\0' || altloc == 'A';
            if (prev) {
                const gemmi::Atom* c_prev = find(*prev, C, gemmi::El::C, altloc);
                if (bonded(c_prev, n)) {
                    row.phi = dihedral(c_prev, n, ca, c);
                    row.resname_before = variant(*prev, altloc).name;
                    row.omega = dihedral(find(*prev, CA, gemmi::El::C, altloc), c_prev, n, ca);
                }
            }
            if (next) {
                const gemmi::Atom* n_next = find(*next, N, gemmi::El::N, altloc);
                if (bonded(c, n_next)) {
                    row.psi = dihedral(n, ca, c, n_next);
                    row.resname_after = variant(*next, altloc).name;
                    row.after_whole =
                        find(*next, CA, gemmi::El::C, altloc) && find(*next, C, gemmi::El::C, altloc);
                    row.before_proline = row.resname_after == "PRO";
                }
            }
            rows.push_back(std::move(row));
        }
    }
}

std::vector<BackboneRow> backbone_rows(const gemmi::Structure& st, const Selection& selection)
{
    std::vector<BackboneRow> rows;
    // A row per residue is the common case: room for them up front spares
    // the copies of a growing vector (conformers add to it, unwalked models
    // leave it unused).
    std::size_t residues = 0;
    for (const gemmi::Model& model : st.models)
        for (const gemmi::Chain& chain : model.chains) residues += chain.residues.size();
    rows.reserve(residues);
    walk_chains(st, selection, [&](int model, const gemmi::Model&, const gemmi::Chain& chain) {
        append_chain_rows(chain, model, selection, rows);
    });
    return rows;
}

bool has_backbone(const gemmi::Structure& st)
{
    for (const gemmi::Model& model : st.models)
        for (const gemmi::Chain& chain : model.chains)
            if (has_backbone(chain)) return true;
    return false;
}

bool has_backbone(const gemmi::Chain& chain)
{
    for (const gemmi::Residue& r : chain.residues)
        if (r.get_n() && r.get_ca() && r.get_c()) return true;
    return false;
}

}  // namespace phipsi
