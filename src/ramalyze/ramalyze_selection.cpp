#include "ramalyze/ramalyze_selection.hpp"

#include <gemmi/model.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>
#include <numeric>
#include <span>
#include <string_view>
#include <tuple>

#include "structure/backbone_walk.hpp"
#include "structure/seen_keys.hpp"
#include "structure/structure_file.hpp"
#include "validation/evaluated_residue.hpp"

namespace phipsi {

namespace {

// Its atom selection ("name ca or name c or ...") ignores letter case; the
// main-chain atoms are then matched exactly.
// The names are N, CA, C, O, CB and H; every atom of the file passes here.
bool is_looked_at(const std::string& atom_name)
{
    // toupper in the "C" locale the program runs in, without a call.
    const auto upper = [&](std::size_t i) {
        const char c = atom_name[i];
        return c >= 'a' && c <= 'z' ? c - 32 : static_cast<int>(c);
    };
    switch (atom_name.size()) {
    case 1: {
        const int a = upper(0);
        return a == 'N' || a == 'C' || a == 'O' || a == 'H';
    }
    case 2: {
        const int b = upper(1);
        return upper(0) == 'C' && (b == 'A' || b == 'B');
    }
    default: return false;
    }
}

// One atom phenix looks at, with the residue it came from: alternate residue
// names at one position (microheterogeneity) are separate gemmi residues.
// Which main-chain atom it is, by its exact name, told once per atom rather
// than once per conformer walked.
enum class Role : unsigned char { other, n, ca, c };

Role role_of(const std::string& name)
{
    if (name == "N") return Role::n;
    if (name == "CA") return Role::ca;
    if (name == "C") return Role::c;
    return Role::other;
}

struct SelectedAtom {
    const gemmi::Residue* residue;
    const gemmi::Atom* atom;
    Role role;
};

// The atoms looked at of one position (number and insertion code): a run of
// the chain's list of selected atoms, which one buffer holds for every
// position so that a chain costs no allocation per residue.
struct ResidueSite {
    const gemmi::Residue* first;
    std::span<const SelectedAtom> atoms;
};

// A residue as one conformer sees it: the atoms without an altloc and those
// of the conformer's.
struct ConformerResidue {
    const ResidueSite* site = nullptr;
    const std::string* resname = nullptr;
    const gemmi::Atom* n = nullptr;
    const gemmi::Atom* ca = nullptr;
    const gemmi::Atom* c = nullptr;
    bool in_conformer = false;    // has an atom of the conformer's altloc
    bool c_in_conformer = false;  // has a C atom of it
    bool n_in_conformer = false;  // has an N atom of it
};

void sites_of(const gemmi::Chain& chain, std::vector<SelectedAtom>& atoms, std::vector<ResidueSite>& sites)
{
    atoms.clear();
    sites.clear();
    std::vector<std::pair<const gemmi::Residue*, std::size_t>> starts;
    for (const Position& position : positions(chain)) {
        const std::size_t start = atoms.size();
        for (const gemmi::Residue& residue : position)
            for (const gemmi::Atom& atom : residue.atoms)
                if (is_looked_at(atom.name)) atoms.push_back({&residue, &atom, role_of(atom.name)});
        if (atoms.size() > start) starts.emplace_back(&position.front(), start);
    }
    // The spans are made once the buffer has stopped growing.
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1].second : atoms.size();
        sites.push_back(
            {starts[i].first, std::span(atoms).subspan(starts[i].second, end - starts[i].second)});
    }
}

// The altlocs of a chain in order of first appearance; one blank conformer
// when it has none.
std::vector<char> conformers_of(const std::vector<ResidueSite>& sites)
{
    std::vector<char> altlocs;
    for (const ResidueSite& p : sites)
        for (const SelectedAtom& a : p.atoms)
            if (a.atom->altloc != '\0' &&
                std::find(altlocs.begin(), altlocs.end(), a.atom->altloc) == altlocs.end())
                altlocs.push_back(a.atom->altloc);
    if (altlocs.empty()) altlocs.push_back('\0');
    return altlocs;
}

std::optional<ConformerResidue> in_conformer(const ResidueSite& p, char altloc)
{
    ConformerResidue r;
    r.site = &p;
    const std::string* blank_name = nullptr;
    // Shared atoms first: a name is looked up in them before the conformer's.
    for (const bool shared : {true, false}) {
        for (const SelectedAtom& a : p.atoms) {
            const char own = a.atom->altloc;
            if (shared ? own != '\0' : (own == '\0' || own != altloc)) continue;
            if (shared && !blank_name) blank_name = &a.residue->name;
            const Role role = a.role;
            if (!shared) {
                r.in_conformer = true;
                r.c_in_conformer = r.c_in_conformer || role == Role::c;
                r.n_in_conformer = r.n_in_conformer || role == Role::n;
                if (!r.resname) r.resname = &a.residue->name;
            }
            if (role == Role::n && !r.n) r.n = a.atom;
            if (role == Role::ca && !r.ca) r.ca = a.atom;
            if (role == Role::c && !r.c) r.c = a.atom;
        }
    }
    if (!r.resname) r.resname = blank_name;
    if (!r.resname) return std::nullopt;  // the position has no atom in this conformer
    return r;
}

std::string right_aligned(std::string text, std::size_t width)
{
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// Hybrid-36, as a PDB file writes numbers beyond 9999 in four columns.
std::string hybrid36(int value)
{
    static constexpr std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int rest = value - 10000 + 10 * 36 * 36 * 36;
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i, rest /= 36)
        text[static_cast<std::size_t>(i)] = digits[static_cast<std::size_t>(rest % 36)];
    return text;
}

std::string resseq_text(int number, bool pdb)
{
    if (pdb && number > 9999 && number < 10000 + 26 * 36 * 36 * 36) return hybrid36(number);
    // Made in place: it is one string per residue listed.
    char digits[16];
    const std::size_t length =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    std::string text(length < 4 ? 4 - length : 0, ' ');
    text.append(digits, length);
    return text;
}

// Phenix keys a residue by its model ID, chain ID, number and insertion code
// (as text run together; kept apart here). The model and chain IDs are
// numbered once per chain admitted (`group`), and the number stands for its
// printed text, which it gives one to one.
struct ResidueKey {
    std::uint32_t group;  // a slot of the set below is 16 bytes, not 24
    int number;
    char icode;
    bool operator==(const ResidueKey&) const = default;
};

struct ResidueKeyHash {
    std::size_t operator()(const ResidueKey& k) const
    {
        const std::uint64_t mixed = (static_cast<std::uint64_t>(k.group) << 40) ^
                                    (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.number)) << 8) ^
                                    static_cast<unsigned char>(k.icode);
        return std::hash<std::uint64_t>{}(mixed * 0x9E3779B97F4A7C15ULL);
    }
};

// The keys met so far, per group. A chain's residues nearly always come in
// increasing order and mostly one number after another, so a group keeps its
// keys as runs of consecutive numbers with one insertion code: a few runs per
// chain rather than a hash slot per residue, and the common case (a key past
// the group's last) needs no lookup at all. Keys that arrive behind the
// group's last (a second conformer, a chain ID that comes back, numbers that
// go backwards) are looked up in the runs, and the few that are new go to a
// hash set.
class GroupKeys {
public:
    // True when the key was new (it is there now).
    bool insert(std::uint32_t group, int number, char icode)
    {
        if (group >= groups_.size()) groups_.resize(group + 1);
        std::vector<Run>& runs = groups_[group];
        const std::uint64_t key = packed(number, icode);
        if (runs.empty() || key > runs.back().last) {
            if (!runs.empty() && key == runs.back().last + step) {
                runs.back().last = key;
            } else {
                runs.push_back({key, key});
            }
            return true;
        }
        if (in_runs(runs, key)) return false;
        return behind_.insert({group, number, icode});
    }

    bool contains(std::uint32_t group, int number, char icode) const
    {
        if (group >= groups_.size()) return false;
        const std::vector<Run>& runs = groups_[group];
        const std::uint64_t key = packed(number, icode);
        if (runs.empty() || key > runs.back().last) return false;
        return in_runs(runs, key) || behind_.contains({group, number, icode});
    }

private:
    // Keys of one insertion code, one number apart, from `first` to `last`.
    struct Run {
        std::uint64_t first;
        std::uint64_t last;
    };
    static constexpr std::uint64_t step = 256;

    // Ordered by number, then insertion code; one number on is `step` on.
    static std::uint64_t packed(int number, char icode)
    {
        const std::uint32_t biased = static_cast<std::uint32_t>(number) ^ 0x80000000U;
        return (static_cast<std::uint64_t>(biased) << 8) | static_cast<unsigned char>(icode);
    }

    static bool in_runs(const std::vector<Run>& runs, std::uint64_t key)
    {
        // The last run that starts at or before the key.
        const auto after = std::upper_bound(runs.begin(), runs.end(), key,
                                            [](std::uint64_t k, const Run& r) { return k < r.first; });
        if (after == runs.begin()) return false;
        const Run& run = *(after - 1);
        return key <= run.last && (key - run.first) % step == 0;
    }

    std::vector<std::vector<Run>> groups_;
    SeenKeys<ResidueKey, ResidueKeyHash> behind_;
};

bool all_linked(const std::vector<ConformerResidue>& w)
{
    for (std::size_t i = 1; i < w.size(); ++i)
        if (!phenix_peptide_link(w[i - 1].c, w[i].n)) return false;
    return true;
}

}  // namespace

RamalyzeModel ramalyze_model(bool pdb, bool labelled, const std::string& name, int number)
{
    RamalyzeModel m;
    m.number = number;
    if (labelled) {
        m.id = pdb ? right_aligned(name, 4) : name;
        m.altloc_column = right_aligned(name, 4)[2];
    }
    return m;
}

struct RamalyzeWalker::State {
    bool pdb;
    const Selection& wanted;
    std::map<std::pair<std::string, std::string>, std::size_t> groups;
    GroupKeys counted;
    GroupKeys listed;
    std::size_t walked = 0;
    bool counts = true;  // whether the SUMMARY's residues are wanted
    bool scores = true;  // whether validations are whole, or classes alone
    // The group of the chain admitted last, by where it was walked.
    std::optional<std::pair<std::size_t, std::size_t>> group_of;
    std::uint32_t group = 0;
    // Buffers of the chain being walked, kept from chain to chain.
    std::vector<SelectedAtom> atoms;
    std::vector<ResidueSite> sites;
    std::vector<ConformerResidue> window;

    void centre(const std::string& chain, char altloc, std::size_t model_index, std::size_t chain_index,
                std::vector<RamalyzeResidue>& found);
};

RamalyzeWalker::RamalyzeWalker(bool pdb, const Selection& wanted, bool counts, bool scores)
    : state_(new State{pdb, wanted, {}, {}, {}, 0, counts, scores, {}, 0, {}, {}, {}})
{
}

RamalyzeWalker::~RamalyzeWalker() = default;

void RamalyzeWalker::walk(const gemmi::Chain& chain, std::size_t model_index, std::size_t chain_index,
                          std::vector<RamalyzeResidue>& found)
{
    State& s = *state_;
    sites_of(chain, s.atoms, s.sites);
    for (const char altloc : conformers_of(s.sites)) {
        std::vector<ConformerResidue>& window = s.window;
        window.clear();
        for (const ResidueSite& p : s.sites) {
            std::optional<ConformerResidue> r = in_conformer(p, altloc);
            if (!r || !is_standard_amino_acid(*r->resname)) continue;
            window.push_back(*r);
            if (window.size() > 3) window.erase(window.begin());
            while (window.size() >= 2 && !all_linked(window)) window.erase(window.begin());
            if (window.size() == 3) s.centre(chain.name, altloc, model_index, chain_index, found);
        }
    }
}

void RamalyzeWalker::State::centre(const std::string& chain, char altloc, std::size_t model_index,
                                   std::size_t chain_index, std::vector<RamalyzeResidue>& found)
{
    const ConformerResidue& before = window[0];
    const ConformerResidue& self = window[1];
    const ConformerResidue& after = window[2];
    if (!self.n || !self.ca || !self.c || !after.n || !after.ca || !after.c) return;
    const std::optional<double> phi = dihedral(before.c, self.n, self.ca, self.c);
    const std::optional<double> psi = dihedral(self.n, self.ca, self.c, after.n);
    if (!phi || !psi) return;

    BackboneRow row;
    row.resname = *self.resname;
    row.before_proline = *after.resname == "PRO";
    // The omega that decides cis-Pro needs N, CA and C of the residue before;
    // the class of any other residue does not look at it.
    if (before.n && *self.resname == "PRO") row.omega = dihedral(before.ca, before.c, self.n, self.ca);
    row.phi = phi;
    row.psi = psi;

    const gemmi::Residue& residue = *self.site->first;
    if (!wanted.wants_residue(residue.seqid.num.value, residue.seqid.icode)) return;
    RamalyzeResidue& result = found.emplace_back();
    result.chain = chain;
    result.number = residue.seqid.num.value;
    result.resseq = resseq_text(residue.seqid.num.value, pdb);
    result.icode = residue.seqid.icode;
    // The conformer's own label; the model's label, if it has one, replaces
    // it when the residue is admitted.
    result.altloc = self.in_conformer || before.c_in_conformer || after.n_in_conformer ? altloc : '\0';
    result.resname = *self.resname;
    result.phi = *phi;
    result.psi = *psi;
    if (scores)
        result.validation = *validate_rama(row, TablePrecision::SixDigits);
    else
        result.validation.rama_class = classify(row, class_resname(row, ModifiedResidues::skip));
    result.model_index = model_index;
    result.chain_index = chain_index;
    result.walk_order = walked++;
}

RamalyzeWalker::Admission RamalyzeWalker::admit(const RamalyzeModel& model, const std::string& chain,
                                                std::size_t model_index, std::size_t chain_index, int number,
                                                char icode, char altloc)
{
    State& s = *state_;
    // A chain's residues come together: its group is looked up once per run.
    const std::pair walked_in(model_index, chain_index);
    if (s.group_of != walked_in) {
        s.group = static_cast<std::uint32_t>(
            s.groups.try_emplace(std::pair(model.id, chain), s.groups.size()).first->second);
        s.group_of = walked_in;
    }
    Admission out;
    out.altloc = altloc;
    if (model.altloc_column) out.altloc = *model.altloc_column == ' ' ? '\0' : *model.altloc_column;
    out.counted =
        s.counts && (out.altloc == '\0' || out.altloc == 'A') && s.counted.insert(s.group, number, icode);
    out.listed = out.altloc != '\0' || !s.listed.contains(s.group, number, icode);
    if (out.listed) s.listed.insert(s.group, number, icode);
    return out;
}

void RamalyzeWalker::admit(const RamalyzeModel& model, std::vector<RamalyzeResidue>& residues,
                           std::size_t from)
{
    std::size_t kept = from;
    for (std::size_t i = from; i < residues.size(); ++i) {
        RamalyzeResidue& result = residues[i];
        const Admission a = admit(model, result.chain, result.model_index, result.chain_index, result.number,
                                  result.icode, result.altloc);
        result.model = model.number;
        result.model_id = model.id;
        result.altloc = a.altloc;
        result.counted = a.counted;
        if (a.listed) {
            if (kept != i) residues[kept] = std::move(result);
            ++kept;
        }
    }
    residues.resize(kept);
}

RamalyzeSelection ramalyze_walk(const gemmi::Structure& structure, std::optional<bool> pdb_model_records,
                                const Selection& wanted)
{
    RamalyzeSelection out;
    std::size_t residues = 0;
    for (const gemmi::Model& model : structure.models)
        for (const gemmi::Chain& chain : model.chains) residues += chain.residues.size();
    out.residues.reserve(residues);
    const bool pdb = structure.input_format == gemmi::CoorFormat::Pdb;
    RamalyzeWalker walker(pdb, wanted);
    const bool labelled =
        pdb ? pdb_model_records.value_or(structure.models.size() > 1) : structure.models.size() > 1;
    walk_chains(structure, wanted, [&](int number, const gemmi::Model& model, const gemmi::Chain& chain) {
        const std::size_t from = out.residues.size();
        walker.walk(chain, static_cast<std::size_t>(&model - structure.models.data()),
                    static_cast<std::size_t>(&chain - model.chains.data()), out.residues);
        walker.admit(ramalyze_model(pdb, labelled, model.name, number), out.residues, from);
    });
    std::vector<Evaluation> counted;
    for (const RamalyzeResidue& r : out.residues)
        if (r.counted) counted.push_back(r.validation.evaluation);
    out.summary = tally(counted);
    return out;
}

RamalyzeSelection ramalyze_selection(const gemmi::Structure& structure, std::optional<bool> pdb_model_records,
                                     const Selection& wanted)
{
    RamalyzeSelection out = ramalyze_walk(structure, pdb_model_records, wanted);
    // Phenix sorts model IDs as text (1, 10, 11, 2, ...).
    const auto before = [](const RamalyzeResidue& a, const RamalyzeResidue& b) {
        return std::tie(a.model_id, a.chain, a.number, a.icode, a.altloc) <
               std::tie(b.model_id, b.chain, b.number, b.icode, b.altloc);
    };
    std::vector<RamalyzeResidue>& residues = out.residues;
    if (std::is_sorted(residues.begin(), residues.end(), before)) return out;
    // The residues are large to move: their order is found first, and each
    // is moved once.
    std::vector<std::size_t> order(residues.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return before(residues[a], residues[b]); });
    std::vector<RamalyzeResidue> sorted;
    sorted.reserve(residues.size());
    for (const std::size_t i : order) sorted.push_back(std::move(residues[i]));
    residues = std::move(sorted);
    return out;
}

RamalyzeSelection ramalyze_file(const std::string& path, const Selection& wanted)
{
    PdbFacts facts;
    const gemmi::Structure st = read_structure_file(path, &facts, ReadAs::phenix);
    const bool pdb = st.input_format == gemmi::CoorFormat::Pdb;
    return ramalyze_selection(st, pdb ? std::optional<bool>(facts.model_records) : std::nullopt, wanted);
}

}  // namespace phipsi
