/*
 * Sorts the residues of protein chains into helix, sheet and loop by the geometry of their CA
 * positions, with the other main-chain atoms used only to decide which residues take part.
 * Residues are cut into unbroken runs, and each run is searched for the three helix kinds and for
 * strands by measuring vectors between CAs a few residues apart. Overlaps are then settled in a
 * fixed order and helices are written out, before strands are paired into sheets, because sheet
 * marking changes only residues that are still loop. A strand that finds no partner therefore
 * stays loop. Results have the same chain and residue indices as the input.
 */
#include "ramaz/ca_secondary_structure.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

namespace phipsi {

namespace {

CaVec operator-(const CaVec& a, const CaVec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
CaVec operator+(const CaVec& a, const CaVec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
CaVec scaled(const CaVec& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }
CaVec divided(const CaVec& a, double f) { return {a[0] / f, a[1] / f, a[2] / f}; }
double dot(const CaVec& a, const CaVec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const CaVec& a) { return std::sqrt(dot(a, a)); }

// How one kind of element is recognised. The tolerances are the finder's
// conservative ones.
struct Kind {
    // Names the far end of a difference vector that starts at residue i: the midpoint of i+3 and
    // i+4, or the single residue i+3, i+4 or i+2.
    enum class Reach { MeanOfThreeAndFour, Three, Four, Two } reach;
    double span;  // residues between the two ends of a difference vector
    double rise;  // A per residue along the axis
    double rise_tolerance;
    double dot_min;         // neighbouring difference vectors
    double dot_min_single;  // single CA steps against the axis
    bool strand;            // strands also need i -> i+3 of 10 +- 1.5 A
    int minimum_length;
    int link_minimum;  // shorter links between antiparallel pieces are trimmed
    // Residues from the start of a difference vector to the last residue it covers, rounded up: a
    // span of 3.5 gives 4 and a span of 2 gives 2. A piece whose last vector starts at residue 9
    // therefore ends at residue 13 for alpha and at 11 for a strand.
    int last_offset() const { return static_cast<int>(span + 0.99); }
};

// The expected vector length is rise times span, and its tolerance is scaled alike: 1.54 x 3.5 =
// 5.39 A, give or take 0.455 A.
constexpr Kind alpha{Kind::Reach::MeanOfThreeAndFour, 3.5, 1.54, 0.13, 0.94, 0.3, false, 6, 0};
constexpr Kind three_ten{Kind::Reach::Three, 3, 2.0, 0.5, 0.9, 0.5, false, 6, 0};
constexpr Kind pi_helix{Kind::Reach::Four, 4, 0.95, 0.5, 0.9, 0.1, false, 6, 0};
// The vector from i to i+2 should measure 6.6 A, give or take 0.6 A. The low cosine limits leave
// room for the zigzag and twist of a strand.
constexpr Kind strand{Kind::Reach::Two, 2, 3.3, 0.3, 0.75, 0.5, true, 4, 3};
constexpr double strand_i_i3 = 10;
constexpr double strand_i_i3_tolerance = 1.5;
constexpr double sheet_ca_ca = 6;
constexpr int sheet_minimum = 4;
constexpr double run_ca_ca = 6;

using Sites = std::vector<CaVec>;

// Unit difference vectors along a piece and their lengths, and unit single
// CA steps.
struct Shape {
    // diffs and norms run in parallel and are indexed by the residue each vector starts at;
    // singles has one entry for each step between neighbouring CAs.
    std::vector<CaVec> diffs;
    std::vector<double> norms;
    std::vector<CaVec> singles;
};

Shape shape_of(const Kind& kind, std::span<const CaVec> sites)
{
    Shape s;
    const std::size_t n = sites.size();
    // Every kind but the strand stops four residues before the end, the i+3 kind included, so six
    // CAs give two vectors for all three helix kinds.
    const std::size_t reach = kind.reach == Kind::Reach::Two ? 2 : 4;
    // The sizes are unsigned, so a piece no longer than the reach must be caught before
    // subtracting or the reservation would wrap to a huge number.
    s.diffs.reserve(n > reach ? n - reach : 0);
    s.norms.reserve(n > reach ? n - reach : 0);
    s.singles.reserve(n > 0 ? n - 1 : 0);
    for (std::size_t i = 0; i + reach < n; ++i) {
        CaVec d;
        switch (kind.reach) {
        case Kind::Reach::MeanOfThreeAndFour: d = scaled(sites[i + 3] + sites[i + 4], 0.5) - sites[i]; break;
        case Kind::Reach::Three: d = sites[i + 3] - sites[i]; break;
        case Kind::Reach::Four: d = sites[i + 4] - sites[i]; break;
        case Kind::Reach::Two: d = sites[i + 2] - sites[i]; break;
        }
        double norm = length(d);
        // The floor keeps the division defined when two CAs coincide. The vector then comes out as
        // zero, so its cosine with anything is zero and counts against the piece.
        if (kind.strand ? norm == 0 : norm < 1e-10) norm = 1e-10;
        s.diffs.push_back(divided(d, norm));
        s.norms.push_back(norm);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const CaVec d = sites[i + 1] - sites[i];
        double norm = length(d);
        if (norm == 0) norm = 1e-10;
        s.singles.push_back(divided(d, norm));
    }
    return s;
}

// The mean of diffs[first] to diffs[last - 1] (the last one is left out, as
// the finder does; a single vector stands for itself), made unit length.
CaVec average_direction(const std::vector<CaVec>& diffs, std::size_t first, std::size_t last)
{
    // Starting from the first vector means first == last still gives a direction, as happens for a
    // piece of one vector. With first 0 and last 4 the vectors 0 to 3 are averaged.
    CaVec sum = diffs[first];
    double count = 1;
    for (std::size_t k = first + 1; k < last; ++k) {
        count += 1;
        sum = sum + diffs[k];
    }
    sum = divided(sum, count);
    return divided(sum, length(sum));
}

std::optional<CaVec> axis_of(const Shape& shape)
{
    // A piece too short for a single vector has no axis, and leaving here also keeps size() - 1
    // below from wrapping.
    if (shape.diffs.empty()) return std::nullopt;
    return average_direction(shape.diffs, 0, shape.diffs.size() - 1);
}

// The list must not be empty, since the sum is divided by its size; is_ok gets here only after
// finding an axis, which proves there is a vector.
double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

// Whether a piece has the kind's geometry. `shape` may be that of the piece
// before its ends were trimmed: the finder keeps the first measurement.
bool is_ok(const Kind& kind, const Shape& shape, std::span<const CaVec> sites)
{
    // The length is that of the sites as they are now, even when the shape was measured on a
    // longer piece, so trimming can still fail an element here.
    if (static_cast<int>(sites.size()) < kind.minimum_length || sites.empty()) return false;
    const std::optional<CaVec> axis = axis_of(shape);
    if (!axis) return false;
    // Means of the cosines summed in order, as mean() sums, without a list.
    const auto mean_cosine = [&](const std::vector<CaVec>& directions) {
        double sum = 0;
        for (const CaVec& d : directions) sum += dot(d, *axis);
        return sum / static_cast<double>(directions.size());
    };
    const double along = mean_cosine(shape.diffs);
    const double single = mean_cosine(shape.singles);
    // The mean vector length is turned back into a rise per residue: strand vectors averaging 6.4
    // A give 3.2 A, inside the accepted 3.0 to 3.6 A.
    const double rise = mean(shape.norms) / kind.span;
    if (along < kind.dot_min) return false;
    if (rise < kind.rise - kind.rise_tolerance || rise > kind.rise + kind.rise_tolerance) return false;
    if (single < kind.dot_min_single) return false;
    if (kind.strand) {
        // One pair three residues apart that is closer than 8.5 A fails the whole strand. There is
        // no upper limit at this point; find_pieces applies one while it grows a strand.
        double shortest = 0;
        bool any = false;
        for (std::size_t i = 0; i + 3 < sites.size(); ++i) {
            const double d = length(sites[i + 3] - sites[i]);
            if (!any || d < shortest) shortest = d;
            any = true;
        }
        if (any && shortest < strand_i_i3 - strand_i_i3_tolerance) return false;
    }
    return true;
}

// Measures the piece afresh, for merging and trimming, where the ends have just moved and an
// earlier shape would describe other residues.
bool is_ok(const Kind& kind, std::span<const CaVec> sites)
{
    return is_ok(kind, shape_of(kind, sites), sites);
}

// Takes the residues from first up to but not including end. Both are clamped to the run, and end
// never falls before first, so a range outside the run gives an empty span, which is_ok rejects.
std::span<const CaVec> slice(const Sites& sites, int first, int end)
{
    const int n = static_cast<int>(sites.size());
    first = std::clamp(first, 0, n);
    end = std::clamp(end, first, n);
    return std::span<const CaVec>(sites).subspan(static_cast<std::size_t>(first),
                                                 static_cast<std::size_t>(end - first));
}

// Start of a piece -> index of its last difference vector.
using Pieces = std::map<int, int>;

// Converts vectors to residues before comparing: an alpha piece with vectors 10 to 11 covers
// residues 10 to 15, six in all, and stays, while a single vector covers five and goes.
void drop_short(const Kind& kind, Pieces& pieces)
{
    std::erase_if(pieces, [&](const auto& p) {
        return p.second + 1 + kind.last_offset() - p.first < kind.minimum_length;
    });
}

// Splits each piece wherever a vector strays from the piece's mean direction. If vectors 3 to 9
// fail only at 6, pieces 3 to 5 and 7 to 9 remain. Dropping the strays changes the mean, so the
// pieces are measured once more, but not beyond two cycles.
Pieces remove_bad_residues(const Kind& kind, Pieces pieces, const std::vector<CaVec>& diffs)
{
    bool changing = true;
    for (int cycle = 0; changing && cycle < 2; ++cycle) {
        changing = false;
        Pieces kept;
        for (const auto& [first, last] : pieces) {
            const CaVec axis =
                average_direction(diffs, static_cast<std::size_t>(first), static_cast<std::size_t>(last));
            std::optional<int> start;
            for (int j = first; j <= last; ++j) {
                if (dot(diffs[static_cast<std::size_t>(j)], axis) >= kind.dot_min) {
                    if (!start) start = j;
                    // Overwriting the entry under the same start lengthens the current stretch by
                    // one vector; a failed vector clears the start, so the next good one opens a
                    // new entry.
                    kept[*start] = j;
                } else {
                    start.reset();
                    changing = true;
                }
            }
        }
        pieces = std::move(kept);
        drop_short(kind, pieces);
    }
    return pieces;
}

std::vector<int> keys_of(const Pieces& pieces)
{
    std::vector<int> keys;
    for (const auto& p : pieces) keys.push_back(p.first);
    return keys;
}

// Changes one pair of neighbouring pieces at a time, as `change` decides,
// starting over after each change, until no pair changes or as many rounds
// have passed as there were pieces (the finder's own bound).
template <class Change>
void change_neighbours(Pieces& pieces, Change change)
{
    bool found = true;
    // The limit follows the present number of pieces, so each merge lowers it as well: five pieces
    // that would all merge stop at two after three rounds.
    for (std::size_t cycles = 0; found && cycles <= pieces.size();) {
        found = false;
        ++cycles;
        const std::vector<int> keys = keys_of(pieces);
        // A pass ends at the first change because the key list was copied beforehand and may now
        // name a piece that is gone. Looking up a missing key with [] would create it.
        for (std::size_t k = 0; k + 1 < keys.size() && !found; ++k) found = change(keys[k], keys[k + 1]);
    }
}

// Joins neighbours that overlap or touch, provided the whole stretch passes as one element. The
// joined piece keeps the first start and takes the second piece's last vector.
void merge(const Kind& kind, Pieces& pieces, const Sites& sites)
{
    const int offset = kind.last_offset();
    change_neighbours(pieces, [&](int i1, int i2) {
        // The first piece ends at residue pieces[i1] + offset, so the second may start at the very
        // next residue at the latest. With offset 4 and a last vector at 5, that is residue 10.
        if (i2 > pieces[i1] + offset + 1) return false;
        if (!is_ok(kind, slice(sites, i1, pieces[i2] + offset + 1))) return false;
        pieces[i1] = pieces[i2];
        pieces.erase(i2);
        return true;
    });
}

// Pieces joined by a link shorter than the kind allows and running back the
// other way (a tight turn) lose half the link from each end.
void trim_short_links(const Kind& kind, Pieces& pieces, const Sites& sites)
{
    const int offset = kind.last_offset();
    change_neighbours(pieces, [&](int i1, int i2) {
        // Steps from the last residue of the first piece to the first residue of the second: 1
        // when they are adjacent, 2 when one residue lies between them.
        const int delta = i2 - (pieces[i1] + offset);
        if (delta >= kind.link_minimum) return false;
        const std::optional<CaVec> a1 = axis_of(shape_of(kind, slice(sites, i1, pieces[i1] + offset + 1)));
        const std::optional<CaVec> a2 = axis_of(shape_of(kind, slice(sites, i2, pieces[i2] + offset + 1)));
        // Pieces pointing the same way are left alone. The link is trimmed when the axes oppose or
        // are perpendicular, and also when either piece has no axis to compare.
        if (a1 && a2 && dot(*a1, *a2) > 0) return false;
        // Strands ending at residue 10 and starting at 12 have delta 2 and cut 1, so they now end
        // at 9 and start at 13.
        const int cut = static_cast<int>(std::floor((delta + 1) / 2.0));
        pieces[i1] -= cut;
        // A shortened piece must keep at least one vector and pass the geometry test on its new
        // residues; otherwise it is removed altogether.
        bool ok = pieces[i1] >= i1 && is_ok(kind, slice(sites, i1, pieces[i1] + offset + 1));
        if (!ok) pieces.erase(i1);
        const int new_i2 = i2 + cut;
        ok = pieces[i2] >= new_i2 && is_ok(kind, slice(sites, new_i2, pieces[i2] + offset + 1));
        if (ok) pieces[new_i2] = pieces[i2];
        // The start is the map key, so moving it means adding a new entry and removing the old
        // one. The removal must come last, because the last vector is copied from the old entry.
        if (new_i2 != i2) pieces.erase(i2);
        return true;
    });
}

// Grows pieces greedily from left to right, then cleans them up. The order matters: stray vectors
// go first so that merging tests tidy pieces, trimming works on the merged ones, and the second
// merge joins neighbours that the trimming or the limit on rounds left apart.
Pieces find_pieces(const Kind& kind, const Sites& sites)
{
    const Shape shape = shape_of(kind, sites);
    // Indexed by starting residue like the difference vectors, so entry j here and vector j
    // describe the same place in the run.
    std::vector<double> norms_3;
    for (std::size_t i = 0; i + 3 < sites.size(); ++i) norms_3.push_back(length(sites[i + 3] - sites[i]));
    const double target = kind.rise * kind.span;
    const double tolerance = kind.rise_tolerance * kind.span;
    const std::size_t n = shape.diffs.size();
    Pieces pieces;
    std::vector<bool> used(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        // A vector inside an earlier piece cannot start another, so pieces never share vectors,
        // though their residues may overlap. A vector that stopped a piece stays free and can
        // begin the next one.
        if (used[i] || std::abs(shape.norms[i] - target) > tolerance) continue;
        const int start = static_cast<int>(i);
        pieces[start] = start;
        used[i] = true;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (std::abs(shape.norms[j] - target) > tolerance) break;
            // The check of i to i+3 applies to the vectors added, not to the one that starts the
            // piece. Near the end of the run there may be no such distance, and then it is passed
            // over.
            if (kind.strand && j < norms_3.size() &&
                std::abs(norms_3[j] - strand_i_i3) > strand_i_i3_tolerance)
                break;
            // Each vector is compared with the one just before it, so a gentle curve can build up
            // along a piece; remove_bad_residues then compares each vector with the mean.
            if (dot(shape.diffs[j], shape.diffs[j - 1]) < kind.dot_min) break;
            pieces[start] = static_cast<int>(j);
            used[j] = true;
        }
    }
    drop_short(kind, pieces);
    pieces = remove_bad_residues(kind, std::move(pieces), shape.diffs);
    merge(kind, pieces, sites);
    trim_short_links(kind, pieces, sites);
    merge(kind, pieces, sites);
    return pieces;
}

// An element found in a run: its CAs, where it starts in the run, and the
// shape measured when it was found.
struct Element {
    // Points at the kind handed to find_elements, which must outlive the element; the constants
    // above do.
    const Kind* kind;
    int start;
    Sites sites;
    Shape shape;
};

// A run of consecutive residues of one chain, searched on its own.
struct Run {
    std::size_t chain;
    // Parallel to sites when every residue has a CA. The search passes over a run where the two
    // sizes differ, because positions in sites are used to look up residues here.
    std::vector<std::size_t> residues;  // indices into the chain
    Sites sites;
};

std::vector<Element> find_elements(const Kind& kind, const Run& run)
{
    std::vector<Element> found;
    for (const auto& [first, last] : find_pieces(kind, run.sites)) {
        // The end is exclusive, hence the added 1: an alpha piece with vectors 3 to 5 takes
        // residues 3 to 9.
        const std::span<const CaVec> piece = slice(run.sites, first, last + kind.last_offset() + 1);
        Element e{&kind, first, Sites(piece.begin(), piece.end()), shape_of(kind, piece)};
        // Pieces that were neither merged nor trimmed have not yet been tested as a whole, so
        // every piece is tested here.
        if (is_ok(kind, e.shape, e.sites)) found.push_back(std::move(e));
    }
    return found;
}

// Each residue keeps the first element that claims it: helices of the three
// kinds in turn, then strands. A later element keeps its first stretch of
// unclaimed residues, if that still passes.
void make_unique(std::vector<std::vector<Element>*> groups, std::size_t run_length)
{
    std::vector<bool> claimed(run_length, false);
    for (std::vector<Element>* group : groups) {
        std::vector<Element> kept;
        for (Element& e : *group) {
            const int n = static_cast<int>(e.sites.size());
            int first = -1, last = -1;
            bool any = false;
            for (int i = 0; i < n; ++i) any = any || claimed[static_cast<std::size_t>(e.start + i)];
            if (!any) {
                first = 0;
                last = n - 1;
            } else {
                for (int i = 0; i < n; ++i) {
                    // Claimed residues before the first free one are skipped, and the next claimed
                    // one ends the stretch. For residues 10 to 19 with 10, 11 and 16 claimed, 12
                    // to 15 remain: long enough for a strand, too short for a helix. Residues 17
                    // to 19 are not tried.
                    if (claimed[static_cast<std::size_t>(e.start + i)]) {
                        if (last >= 0) break;
                    } else {
                        if (last < 0) first = i;
                        last = i;
                    }
                }
                if (last < 0) continue;
                e.sites = Sites(e.sites.begin() + first, e.sites.begin() + last + 1);
                e.start += first;
                // The mean direction and rise still come from the shape measured before the cut;
                // the length and the i to i+3 distances come from the residues left. A rejected
                // element claims nothing, so later elements can still have its residues.
                if (!is_ok(*e.kind, e.shape, e.sites)) continue;
                // The start has already moved to the first kept residue, so the indices begin at
                // zero again for the claiming below.
                first = 0;
                last = static_cast<int>(e.sites.size()) - 1;
            }
            for (int i = first; i <= last; ++i) claimed[static_cast<std::size_t>(e.start + i - first)] = true;
            kept.push_back(std::move(e));
        }
        *group = std::move(kept);
    }
}

struct Strand {
    // Points into the list of runs held by search, which must stay in place and unchanged until
    // the sheets have been marked.
    const Run* run;
    int start;  // in the run
    Sites sites;
};

struct Pairing {
    // Inclusive positions in each strand's own sites. The first is never greater than the last,
    // even for strands that run in opposite directions.
    int first_1, last_1, first_2, last_2;
};

// The closest pair of CAs, found as the finder finds it: a coarse search
// every fourth CA, then every second, then all, giving up early when even the
// coarse best is too far for a sheet.
std::optional<std::pair<int, int>> closest_cas(const Sites& a, const Sites& b)
{
    std::optional<double> best;
    std::pair<int, int> where{0, 0};
    for (int jump = 4; jump > 0;) {
        // Starting at half the step puts the samples in the middle of their stretches: 2, 6, 10
        // for a step of 4, then 1, 3, 5, then every CA. The best pair so far is carried from one
        // round to the next.
        for (int i = jump / 2; i < static_cast<int>(a.size()); i += jump)
            for (int j = jump / 2; j < static_cast<int>(b.size()); j += jump) {
                const CaVec d = a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(j)];
                const double dd = dot(d, d);
                if (!best || dd < *best) {
                    best = dd;
                    where = {i, j};
                }
            }
        // The limit shrinks with the step: 23.5 A at a step of 4, 16.5 A at 2. Each is above 6 A,
        // so stopping here means that no pair is returned.
        if (!best || std::sqrt(*best) > (jump + 1) * 3.5 + sheet_ca_ca) break;
        if (jump == 1) break;
        jump = std::max(1, jump / 2);
    }
    if (best && *best <= sheet_ca_ca * sheet_ca_ca) return where;
    return std::nullopt;
}

struct Matches {
    std::vector<double> distances;
    std::vector<int> keep_1, keep_2;
};

// Residue pairs in register with the two centres that lie within sheet
// distance, walking out from the start of the overlap; a far pair before the
// centres restarts only the distance list, as the finder does.
Matches matches_in_register(const Sites& s1, const Sites& s2, int c1, int c2)
{
    Matches m;
    const double limit = sheet_ca_ca * sheet_ca_ca;
    const CaVec centre = s1[static_cast<std::size_t>(c1)] - s2[static_cast<std::size_t>(c2)];
    if (dot(centre, centre) > limit) return m;
    // The overlap is where both indices exist. Centres 2 and 3 in strands of 6 and 5 CAs give
    // offsets -2 to 1, which pairs 0 with 1 up to 3 with 4.
    const int from = std::max(-c1, -c2);
    const int to = std::min(static_cast<int>(s1.size()) - (c1 + 1), static_cast<int>(s2.size()) - (c2 + 1));
    for (int offset = from; offset <= to; ++offset) {
        const int i1 = c1 + offset, i2 = c2 + offset;
        const CaVec d = s1[static_cast<std::size_t>(i1)] - s2[static_cast<std::size_t>(i2)];
        const double dd = dot(d, d);
        if (dd <= limit) {
            m.keep_1.push_back(i1);
            m.keep_2.push_back(i2);
            m.distances.push_back(std::sqrt(dd));
        } else if (offset > 0) {
            break;
        } else {
            // The pairs kept so far stay in keep_1 and keep_2, so the count used to choose a
            // direction can include pairs from both sides of a gap.
            m.distances.clear();
        }
    }
    return m;
}

// The number of pairs decides the score and the distances only nudge it: four pairs at 5 A give 4
// - 0.001 x 10 = 3.99. It reads the kept pairs and the distances separately, since the two lists
// can differ in length.
double score_of(const Matches& m)
{
    double squares = 0;
    for (const double d : m.distances) squares += d * d;
    return static_cast<double>(m.keep_1.size()) - 0.001 * std::sqrt(squares);
}

// Tries the second strand as it stands and reversed, and keeps the direction with more pairs; a
// tie goes to the unreversed one. Fewer than four pairs both ways means that the strands do not
// pair.
std::optional<Pairing> align(const Strand& a, const Strand& b, int c1, int c2)
{
    const Sites reversed(b.sites.rbegin(), b.sites.rend());
    const int n2 = static_cast<int>(b.sites.size());
    const Matches forward = matches_in_register(a.sites, b.sites, c1, c2);
    // Position c2 becomes n2 - c2 - 1 in the reversed list, so both attempts are centred on the
    // same residue.
    const Matches backward = matches_in_register(a.sites, reversed, c1, n2 - c2 - 1);
    const auto size = [](const Matches& m) { return static_cast<int>(m.keep_1.size()); };
    if (size(forward) < sheet_minimum && size(backward) < sheet_minimum) return std::nullopt;
    if (size(backward) > size(forward)) {
        if (score_of(backward) == 0) return std::nullopt;
        // Turns reversed positions back into the strand's own, swapping the ends so that the lower
        // one comes first: with six CAs, reversed 0 to 3 becomes 2 to 5.
        return Pairing{backward.keep_1.front(), backward.keep_1.back(), n2 - (backward.keep_2.back() + 1),
                       n2 - (backward.keep_2.front() + 1)};
    }
    if (score_of(forward) == 0) return std::nullopt;
    return Pairing{forward.keep_1.front(), forward.keep_1.back(), forward.keep_2.front(),
                   forward.keep_2.back()};
}

// Strand pairs whose CAs come within sheet distance, found through a grid of
// sheet-distance cells rather than by comparing every strand with every other.
std::vector<std::pair<std::size_t, std::size_t>> near_strands(const std::vector<Strand>& strands)
{
    const auto cell_of = [](const CaVec& p) {
        // Far-out coordinates share the outermost cells: only speed suffers.
        const auto axis = [](double x) {
            // Converting a NaN to an integer is undefined, so it is given cell 0. It cannot form a
            // pair there, because a distance comparison with NaN is false.
            if (std::isnan(x)) return std::int64_t{0};
            return static_cast<std::int64_t>(std::clamp(std::floor(x / sheet_ca_ca), -1e12, 1e12));
        };
        return std::array<std::int64_t, 3>{axis(p[0]), axis(p[1]), axis(p[2])};
    };
    const auto key = [](const std::array<std::int64_t, 3>& c) {
        return static_cast<std::uint64_t>(c[0] * 73856093) ^ static_cast<std::uint64_t>(c[1] * 19349663) ^
               static_cast<std::uint64_t>(c[2] * 83492791);
    };
    struct Entry {
        std::array<std::int64_t, 3> cell;
        std::size_t strand;
        CaVec at;
    };
    std::unordered_map<std::uint64_t, std::vector<Entry>> grid;
    for (std::size_t s = 0; s < strands.size(); ++s)
        for (const CaVec& p : strands[s].sites) grid[key(cell_of(p))].push_back({cell_of(p), s, p});
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t s = 0; s < strands.size(); ++s)
        for (const CaVec& p : strands[s].sites) {
            const auto c = cell_of(p);
            // A cell is as wide as the sheet distance, so a CA within reach lies in the same cell
            // or in one of the 26 around it.
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy)
                    for (std::int64_t dz = -1; dz <= 1; ++dz) {
                        const std::array<std::int64_t, 3> n{c[0] + dx, c[1] + dy, c[2] + dz};
                        const auto it = grid.find(key(n));
                        if (it == grid.end()) continue;
                        for (const Entry& e : it->second) {
                            // Different cells can share a hash key, so the cell itself is compared
                            // as well. Taking only higher strand numbers leaves out pairs within a
                            // strand and lists each pair as (i, j) with i < j.
                            if (e.cell != n || e.strand <= s) continue;
                            const CaVec d = p - e.at;
                            if (dot(d, d) <= sheet_ca_ca * sheet_ca_ca) pairs.emplace_back(s, e.strand);
                        }
                    }
        }
    // Two strands usually meet at several CAs, and each meeting adds the same pair, so the
    // duplicates are removed once sorting has brought them together.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

// Strands grouped into sheets as the finder groups them: lone strands left
// out; sheets grown from strands with one partner, then from strands with
// two, always taking the first free partner; any pair left over is a sheet
// of its own. Returns each strand's paired stretch in every sheet it is in.
void mark_sheets(const std::vector<Strand>& strands, std::vector<std::vector<SsClass>>& out,
                 const std::vector<CaChain>& chains)
{
    const std::size_t n = strands.size();
    std::vector<std::vector<std::size_t>> partners(n);
    std::map<std::pair<std::size_t, std::size_t>, Pairing> info;
    for (const auto& [i, j] : near_strands(strands)) {
        const std::optional<std::pair<int, int>> closest = closest_cas(strands[i].sites, strands[j].sites);
        if (!closest) continue;
        const std::optional<Pairing> p = align(strands[i], strands[j], closest->first, closest->second);
        if (!p) continue;
        partners[i].push_back(j);
        info[{i, j}] = *p;
        partners[j].push_back(i);
        // The pairing is stored both ways round, so a sheet can be followed in either direction
        // without asking which strand has the lower number.
        info[{j, i}] = Pairing{p->first_2, p->last_2, p->first_1, p->last_1};
    }
    // near_strands lists pairs by (i, j); the partners of a strand must be in
    // the order the finder meets them: all j > i in order after all k < i.
    for (std::size_t i = 0; i < n; ++i) std::sort(partners[i].begin(), partners[i].end());

    std::vector<bool> used(n, false);
    // Collects the unused strands with the given number of partners and marks them used; without a
    // number it takes all that remain.
    const auto by_partners = [&](std::optional<std::size_t> count) {
        std::vector<std::size_t> list;
        for (std::size_t i = 0; i < n; ++i)
            if (!used[i] && (!count || partners[i].size() == *count)) {
                used[i] = true;
                list.push_back(i);
            }
        return list;
    };
    const std::vector<std::size_t> singles = by_partners(0);
    const std::vector<std::size_t> edges = by_partners(1);
    const std::vector<std::size_t> middles = by_partners(2);
    by_partners(std::nullopt);
    // The marks so far only served to sort strands by number of partners. From here on they mean
    // that a strand is already in a sheet or has no partner.
    std::fill(used.begin(), used.end(), false);
    for (const std::size_t i : singles) used[i] = true;

    std::vector<std::vector<std::size_t>> sheets;
    for (const auto* starts : {&edges, &middles})
        for (const std::size_t i : *starts) {
            if (used[i]) continue;
            std::vector<std::size_t> sheet{i};
            for (std::size_t current = i;;) {
                std::optional<std::size_t> next;
                // The partners are in ascending order, so the lowest free one is taken. Strands
                // with three or more partners start no sheet but can be joined here.
                for (const std::size_t j : partners[current])
                    if (!used[j] && std::find(sheet.begin(), sheet.end(), j) == sheet.end()) {
                        next = j;
                        break;
                    }
                if (!next) break;
                sheet.push_back(*next);
                current = *next;
            }
            // A start with no free partner is not marked, so a later start can still take it in;
            // otherwise its pairs become sheets of their own below.
            if (sheet.size() > 1) {
                for (const std::size_t s : sheet) used[s] = true;
                sheets.push_back(std::move(sheet));
            }
        }
    std::vector<std::pair<std::size_t, std::size_t>> in_sheets;
    for (const auto& sheet : sheets)
        for (std::size_t k = 0; k + 1 < sheet.size(); ++k) {
            in_sheets.emplace_back(sheet[k], sheet[k + 1]);
            in_sheets.emplace_back(sheet[k + 1], sheet[k]);
        }
    std::vector<std::pair<std::size_t, std::size_t>> leftover;
    for (std::size_t i = 0; i < n; ++i)
        for (const std::size_t j : partners[i]) {
            const auto has = [](const auto& list, std::pair<std::size_t, std::size_t> p) {
                return std::find(list.begin(), list.end(), p) != list.end();
            };
            // With pairs 0-1, 1-2 and 1-3, growing from strand 0 gives the sheet 0, 1, 2. Strand 3
            // finds its partner taken, so the pair 1-3 is added here and strand 1 is in two
            // sheets.
            if (has(in_sheets, {i, j}) || has(leftover, {i, j}) || has(leftover, {j, i})) continue;
            leftover.emplace_back(i, j);
            sheets.push_back({i, j});
        }

    for (const auto& sheet : sheets) {
        // A strand inside a sheet pairs with a neighbour on each side and gets one stretch
        // covering both: 0 to 3 and 3 to 6 become 0 to 6.
        std::vector<std::optional<std::pair<int, int>>> span(sheet.size());
        for (std::size_t k = 0; k + 1 < sheet.size(); ++k) {
            const Pairing& p = info.at({sheet[k], sheet[k + 1]});
            const auto widen = [](std::optional<std::pair<int, int>>& s, int first, int last) {
                if (!s) s = std::pair{first, last};
                s->first = std::min(s->first, first);
                s->second = std::max(s->second, last);
            };
            widen(span[k], p.first_1, p.last_1);
            widen(span[k + 1], p.first_2, p.last_2);
        }
        // Edge strands spanning fewer than four residue numbers are dropped,
        // from each end inwards.
        std::size_t first = 0, last = sheet.size();
        while (first < last && span[first]->second - span[first]->first < sheet_minimum) ++first;
        while (last > first && span[last - 1]->second - span[last - 1]->first < sheet_minimum) --last;
        // The difference between last and first position is what was tested, so an end strand
        // paired over 0 to 3 is gone and one over 0 to 4 remains. A short strand between two that
        // stay is still marked.
        for (std::size_t k = first; k < last; ++k) {
            const Strand& s = strands[sheet[k]];
            for (int r = span[k]->first; r <= span[k]->second; ++r) {
                const std::size_t residue = s.run->residues[static_cast<std::size_t>(s.start + r)];
                SsClass& letter = out[s.run->chain][residue];
                // Residues already marked as helix keep that class, and a residue reached through
                // a second sheet is left as it is.
                if (letter == SsClass::Loop) letter = SsClass::Sheet;
            }
        }
        (void)chains;
    }
}

// The runs of a set of chains: consecutive numbers, CAs closer than 6 A.
std::vector<Run> runs_of(const std::vector<CaChain>& chains, const std::vector<std::size_t>& which,
                         const std::vector<std::vector<bool>>& kept)
{
    std::vector<Run> runs;
    for (const std::size_t c : which) {
        const CaChain& chain = chains[c];
        Run run{c, {}, {}};
        const CaResidue* last = nullptr;
        for (std::size_t r = 0; r < chain.size(); ++r) {
            if (!kept[c][r]) continue;
            const CaResidue& res = chain[r];
            // The number must rise by exactly one, so a residue left out by `kept` ends the run,
            // and so does an inserted residue that repeats the number before it.
            const bool linked = last && res.number == last->number + 1 && res.has_ca && last->has_ca &&
                                length(res.ca - last->ca) < run_ca_ca;
            if (last && !linked) {
                runs.push_back(std::move(run));
                run = Run{c, {}, {}};
            }
            run.residues.push_back(r);
            // A residue without a CA is never linked to a neighbour, so it would form a run of its
            // own with no site.
            if (res.has_ca) run.sites.push_back(res.ca);
            last = &res;
        }
        if (last) runs.push_back(std::move(run));
    }
    return runs;
}

// Searches the chains in `which` together: the atom counts are pooled over them, and their strands
// can pair across chains. Only the entries of those chains in `out` are written.
void search(const std::vector<CaChain>& chains, const std::vector<std::size_t>& which,
            std::vector<std::vector<SsClass>>& out)
{
    // Residues missing main-chain atoms: with most of N, CA and O present the
    // incomplete residues are left out; otherwise only CAs are used.
    std::size_t residues = 0, with_ca = 0, with_n = 0, with_o = 0;
    for (const std::size_t c : which)
        for (const CaResidue& r : chains[c]) {
            ++residues;
            with_ca += r.has_ca ? 1 : 0;
            with_n += r.n ? 1 : 0;
            with_o += r.o ? 1 : 0;
        }
    const std::size_t complete = std::min({with_ca, with_n, with_o});
    std::vector<std::vector<bool>> kept(chains.size());
    for (const std::size_t c : which) {
        kept[c].assign(chains[c].size(), true);
        if (complete == residues) continue;
        // With 100 residues of which 96 count as complete, the incomplete ones are left out; with
        // 94, every residue that has a CA is used.
        const bool ca_only =
            static_cast<double>(complete) / static_cast<double>(std::max<std::size_t>(1, residues)) < 0.95;
        for (std::size_t r = 0; r < chains[c].size(); ++r) {
            const CaResidue& res = chains[c][r];
            kept[c][r] = ca_only ? res.has_ca : (res.has_ca && res.n && res.c && res.o);
        }
    }

    const std::vector<Run> runs = runs_of(chains, which, kept);
    std::vector<Strand> strands;
    for (const Run& run : runs) {
        // An element's positions are used to index both lists, so a run whose sites and residues
        // do not match one to one is passed over.
        if (run.sites.size() != run.residues.size() || run.sites.empty()) continue;
        std::vector<Element> helices = find_elements(alpha, run);
        std::vector<Element> three_tens = find_elements(three_ten, run);
        std::vector<Element> pis = find_elements(pi_helix, run);
        std::vector<Element> strand_pieces = find_elements(strand, run);
        make_unique({&helices, &three_tens, &pis, &strand_pieces}, run.sites.size());
        for (const auto* group : {&helices, &three_tens, &pis})
            for (const Element& e : *group)
                for (std::size_t i = 0; i < e.sites.size(); ++i)
                    out[run.chain][run.residues[static_cast<std::size_t>(e.start) + i]] = SsClass::Helix;
        // Strands are gathered over all runs before any pairing, since the two sides of a sheet
        // often lie in different runs or chains.
        for (Element& e : strand_pieces) strands.push_back({&run, e.start, std::move(e.sites)});
    }
    mark_sheets(strands, out, chains);
}

// The largest eigenvalue of a symmetric 4 x 4 matrix, by Jacobi rotations.
double largest_eigenvalue(std::array<std::array<double, 4>, 4> a)
{
    for (int sweep = 0; sweep < 50; ++sweep) {
        double off = 0;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) off += a[p][q] * a[p][q];
        if (off < 1e-30) break;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) {
                // An element that is already zero needs no rotation, and theta would divide by it.
                if (a[p][q] == 0) continue;
                const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                // This is the smaller of the two possible rotations, at most 45 degrees, which
                // keeps the sweeps converging. Equal diagonal elements give theta 0 and t 1.
                const double t = (theta >= 0 ? 1 : -1) / (std::abs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 4; ++k) {
                    const double kp = a[k][p], kq = a[k][q];
                    a[k][p] = c * kp - s * kq;
                    a[k][q] = s * kp + c * kq;
                }
                for (int k = 0; k < 4; ++k) {
                    const double pk = a[p][k], qk = a[q][k];
                    a[p][k] = c * pk - s * qk;
                    a[q][k] = s * pk + c * qk;
                }
            }
    }
    return std::max({a[0][0], a[1][1], a[2][2], a[3][3]});
}

// The RMSD of two equally long lists of points after the best superposition
// (Horn's quaternion method).
double superposed_rmsd(const Sites& a, const Sites& b)
{
    const double n = static_cast<double>(a.size());
    CaVec ca{0, 0, 0}, cb{0, 0, 0};
    for (std::size_t i = 0; i < a.size(); ++i) {
        ca = ca + a[i];
        cb = cb + b[i];
    }
    ca = divided(ca, n);
    cb = divided(cb, n);
    std::array<std::array<double, 3>, 3> m{};
    double squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const CaVec x = a[i] - ca, y = b[i] - cb;
        squares += dot(x, x) + dot(y, y);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] += x[r] * y[c];
    }
    const auto& [sxx, sxy, sxz] = m[0];
    const auto& [syx, syy, syz] = m[1];
    const auto& [szx, szy, szz] = m[2];
    const std::array<std::array<double, 4>, 4> k{{
        {sxx + syy + szz, syz - szy, szx - sxz, sxy - syx},
        {syz - szy, sxx - syy - szz, sxy + syx, szx + sxz},
        {szx - sxz, sxy + syx, -sxx + syy - szz, syz + szy},
        {sxy - syx, szx + sxz, syz + szy, -sxx - syy + szz},
    }};
    // The largest eigenvalue gives the best fit over all rotations, so no rotation has to be
    // built. For nearly identical chains rounding can push the difference just below zero, and the
    // square root would then be NaN, hence the floor.
    return std::sqrt(std::max(0.0, (squares - 2 * largest_eigenvalue(k)) / n));
}

// What decides whether a chain may take the result of another.
struct ChainKey {
    std::string text;  // first and last numbers with CAs, and the sequence
    Sites sites;
};

// Residues numbered 1 to 3 with codes A, G and S and CAs on the last two give "2_3::AGS". Residues
// without a CA still add to the sequence, and a chain with no CAs gets "None" for both numbers.
ChainKey chain_key(const CaChain& chain)
{
    ChainKey key;
    std::string sequence;
    std::optional<int> first, last;
    for (const CaResidue& r : chain) {
        if (r.code != '\0') sequence += r.code;
        if (!r.has_ca) continue;
        key.sites.push_back(r.ca);
        if (!first) first = r.number;
        last = r.number;
    }
    key.text = (first ? std::to_string(*first) : "None") + "_" + (last ? std::to_string(*last) : "None") +
               "::" + sequence;
    return key;
}

// The cheap comparisons come first, so the superposition runs only for chains with the same text
// and number of CAs. Chains with fewer than three CAs are never taken as alike.
bool similar(const ChainKey& a, const ChainKey& b)
{
    constexpr double max_rmsd = 1;
    return a.text == b.text && a.sites.size() == b.sites.size() && a.sites.size() >= 3 &&
           superposed_rmsd(a.sites, b.sites) <= max_rmsd;
}

// Chain by chain, a chain like one already searched taking its classes by
// residue number.
void search_by_chain(const std::vector<CaChain>& chains, std::vector<std::vector<SsClass>>& out)
{
    constexpr std::size_t max_groups = 100;
    std::map<std::string, std::vector<std::size_t>> groups;  // searched chains by key text
    std::size_t unique = 0;
    std::vector<ChainKey> keys(chains.size());
    for (std::size_t c = 0; c < chains.size(); ++c) {
        if (chains[c].empty()) continue;
        keys[c] = chain_key(chains[c]);
        std::vector<std::size_t>* group = nullptr;
        // Once 100 groups have been counted, no chain is compared any more: each is searched, and
        // the stored CAs of its group are released.
        if (unique < max_groups) {
            group = &groups[keys[c].text];
            std::optional<std::size_t> like;
            for (const std::size_t g : *group)
                if (similar(keys[g], keys[c])) {
                    like = g;
                    break;
                }
            if (like) {
                // Matched by number and insertion code rather than position, because two chains
                // can be alike and still differ in which residues lack a CA. A residue without a
                // counterpart stays loop.
                std::map<std::pair<int, char>, SsClass> by_number;
                for (std::size_t r = 0; r < chains[*like].size(); ++r)
                    by_number.emplace(std::pair{chains[*like][r].number, chains[*like][r].icode},
                                      out[*like][r]);
                for (std::size_t r = 0; r < chains[c].size(); ++r) {
                    const auto it = by_number.find({chains[c][r].number, chains[c][r].icode});
                    if (it != by_number.end()) out[c][r] = it->second;
                }
                // Only the chains searched are compared with: a model of
                // many copies keeps one chain's CAs, not every chain's.
                keys[c] = {};
                continue;
            }
        } else {
            group = &groups[keys[c].text];
            for (const std::size_t g : *group) keys[g] = {};
            group->clear();
        }
        search(chains, {c}, out);
        // Must come before the chain is added: only an empty group counts as new, so chains with
        // the same text but another fold do not use up the limit.
        if (group->empty()) ++unique;
        group->push_back(c);
    }
}

}  // namespace

// Returns one class per residue in the order given, with loop for whatever is not recognised. An
// empty chain gets an empty list, so the chain indices still match.
std::vector<std::vector<SsClass>> ca_secondary_structure(const std::vector<CaChain>& chains)
{
    std::vector<std::vector<SsClass>> out;
    for (const CaChain& chain : chains) out.emplace_back(chain.size(), SsClass::Loop);
    bool all_ca_only = true, all_complete = true;
    std::size_t residues = 0;
    for (const CaChain& chain : chains)
        for (const CaResidue& r : chain) {
            ++residues;
            all_ca_only = all_ca_only && r.ca_only;
            all_complete = all_complete && r.has_ca && r.n && r.o;
        }
    if (residues == 0) return out;
    // Uniform input, all CA-only or all with N, CA and O, goes chain by chain, so sheets form only
    // within a chain. A mixture is searched in one go, where strands of different chains can pair
    // and no result is copied.
    if (all_ca_only || all_complete) {
        search_by_chain(chains, out);
    } else {
        std::vector<std::size_t> all(chains.size());
        for (std::size_t c = 0; c < chains.size(); ++c) all[c] = c;
        search(chains, all, out);
    }
    return out;
}

}  // namespace phipsi
