/*
 * Turns trajectory frames into one table of backbone angles and Ramachandran validation, with a
 * row per frame for each residue that has N, CA and C. The constructor resolves the topology once
 * into residues_, and start() makes an empty table and keeps pointers to its columns in cols_.
 * add() sizes the columns first and then lets threads write separate row ranges through
 * write_frame(), which never grows a column. table() trims the columns, hands the table out and
 * calls start() again, so more frames can follow.
 */
#include "trajectory.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

#include "formats/rama_z_columns.hpp"
#include "formats/validation_columns.hpp"
#include "structure/backbone_walk.hpp"
#include "validation/evaluated_residue.hpp"
#include "validation/peptide_bond.hpp"
#include "validation/rama_validation.hpp"

namespace phipsi::python {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Category codes of the validation columns while frames are written: the
// enumerations' own order, put in order of first use when the table is done.
template <typename Enum, std::size_t N, typename Name>
std::vector<std::string> names_by_value(const std::array<Enum, N>& values, Name name)
{
    // Each name goes to the index equal to its enumerator's value, so code() can serve as the
    // category code without a lookup. A value of N or more makes at() throw.
    std::vector<std::string> names(N);
    for (Enum v : values) names.at(static_cast<std::size_t>(v)) = std::string(name(v));
    return names;
}

constexpr std::array<Evaluation, 3> evaluations{Evaluation::Favored, Evaluation::Allowed,
                                                Evaluation::Outlier};
constexpr std::array<PeptideBond, 3> peptide_bonds{PeptideBond::Trans, PeptideBond::Cis,
                                                   PeptideBond::Twisted};

template <typename Enum>
std::int32_t code(Enum v)
{
    return static_cast<std::int32_t>(v);
}

gemmi::Position at(const float* p, std::int64_t k)
{
    // Three floats per atom: atom 4 is read from floats 12, 13 and 14. The index must not be
    // negative, so callers test optional neighbours first.
    const float* a = p + 3 * k;
    return gemmi::Position(a[0], a[1], a[2]);
}

double or_nan(const std::optional<double>& v) { return v ? *v : nan; }

}  // namespace

// Matches columns by name and throws on one it has no place for. The pointers lead into t.columns,
// so they must be fetched anew whenever the table is replaced.
FrameTable::Columns FrameTable::columns_of(Table& t)
{
    // The braces set every pointer to null, which the check for missing columns at the end relies
    // on.
    Columns c{};
    // The order must be that of validation_column_names, because slot k takes the column with name
    // k; the assertion below compares only the counts.
    Column** validation[] = {&c.rama_class, &c.score, &c.evaluation, &c.peptide};
    static_assert(std::size(validation) == validation_column_names.size());
    for (Column& column : t.columns) {
        const auto in = [&column](const auto& names) {
            return static_cast<std::size_t>(std::find(names.begin(), names.end(), column.name) -
                                            names.begin());
        };
        if (const std::size_t k = in(validation_column_names); k < validation_column_names.size()) {
            *validation[k] = &column;
            continue;
        }
        if (in(rama_z_column_names) < rama_z_column_names.size()) {
            c.empty.push_back(&column);
            continue;
        }
        switch (field_named(column.name)) {
        case Field::frame: c.frame = &column; break;
        case Field::chain: c.chain = &column; break;
        case Field::resseq: c.resseq = &column; break;
        case Field::icode: c.icode = &column; break;
        case Field::altloc: c.altloc = &column; break;
        case Field::resname: c.resname = &column; break;
        case Field::phi: c.phi = &column; break;
        case Field::psi: c.psi = &column; break;
        case Field::omega: c.omega = &column; break;
        case Field::file:
        case Field::model: throw std::logic_error("a trajectory's table has no column " + column.name);
        }
    }
    for (Column* column : {c.frame, c.chain, c.resseq, c.icode, c.altloc, c.resname, c.phi, c.psi, c.omega,
                           c.rama_class, c.score, c.evaluation, c.peptide})
        if (!column) throw std::logic_error("a trajectory's table lacks a column");
    return c;
}

void FrameTable::check_columns()
{
    // An empty table is enough here: columns_of looks at the column names and throws on a
    // mismatch.
    Table t = rows_table(Leading::frame);
    columns_of(t);
}

FrameTable::FrameTable(std::span<const TopologyResidue> topology, std::string title)
    : title_(std::move(title))
{
    for (std::size_t i = 0; i < topology.size(); ++i) {
        const TopologyResidue& t = topology[i];
        // Taken before incomplete residues are skipped, since such a residue can still lend its C,
        // CA or N to a neighbour's angles.
        for (std::int64_t k : {t.n, t.ca, t.c}) max_index_ = std::max(max_index_, k);
        if (t.n < 0 || t.ca < 0 || t.c < 0) continue;
        Residue& r = residues_.emplace_back();
        r.n = t.n;
        r.ca = t.ca;
        r.c = t.c;
        // Neighbours come from the topology, not from residues_, which lacks the incomplete ones.
        // An index copied here may itself be -1, and write_frame tests for that.
        if (t.follows && i > 0) {
            r.c_before = topology[i - 1].c;
            r.ca_before = topology[i - 1].ca;
        }
        if (i + 1 < topology.size() && topology[i + 1].follows) {
            r.n_after = topology[i + 1].n;
            r.next_is_proline = topology[i + 1].resname == "PRO";
        }
        // Only the names decide it, the residue's and its neighbours', as
        // the rows of a file have them: a residue is evaluated only with
        // phi and psi, so only when both neighbours are bonded to it, and
        // then these are its neighbours. Once for every frame.
        BackboneRow names;
        names.resname = t.resname;
        if (t.follows && i > 0) names.resname_before = topology[i - 1].resname;
        if (i + 1 < topology.size() && topology[i + 1].follows) {
            names.resname_after = topology[i + 1].resname;
            names.after_whole = topology[i + 1].ca >= 0 && topology[i + 1].c >= 0;
        }
        r.evaluated = is_evaluated(names, ModifiedResidues::skip);
        r.class_name = std::string(class_resname(names, ModifiedResidues::skip));
        r.resseq = t.resseq;
        r.chain = t.chain;
        r.icode = t.icode;
        r.resname = t.resname;
    }
    // Comes last because start() takes the category codes from the finished residues_.
    start();
}

void FrameTable::start()
{
    // Replacing table_ leaves the old column pointers behind, so cols_ is filled again before
    // anything uses it.
    table_ = rows_table(Leading::frame);
    table_.title = title_;
    cols_ = columns_of(table_);
    // Codes in the order of the residues: the order in which a frame's rows
    // first name them.
    for (Residue& r : residues_) {
        r.chain_code = cols_.chain->code_of(r.chain);
        r.icode_code = cols_.icode->code_of(one_char(r.icode));
        r.resname_code = cols_.resname->code_of(r.resname);
    }
    // '\0' stands for no alternate location; every row of a trajectory shares this one code.
    altloc_code_ = cols_.altloc->code_of(one_char('\0'));
    cols_.rama_class->categories = names_by_value(rama_classes, rama_class_name);
    cols_.evaluation->categories = names_by_value(evaluations, evaluation_name);
    cols_.peptide->categories = names_by_value(peptide_bonds, peptide_bond_name);
    // The new columns have no room yet, so the next add() or expect() has to size them.
    rows_ = capacity_ = 0;
}

void FrameTable::reserve_rows(std::size_t rows)
{
    // Only ever grows. All written columns are resized together, which lets the single capacity_
    // speak for each of them.
    if (rows <= capacity_) return;
    using Kind = Column::Kind;
    for (Column* c : {cols_.frame, cols_.resseq}) c->resize_for_writing(Kind::integer, rows);
    for (Column* c : {cols_.phi, cols_.psi, cols_.omega, cols_.score})
        c->resize_for_writing(Kind::real, rows);
    for (Column* c : {cols_.chain, cols_.icode, cols_.altloc, cols_.resname, cols_.rama_class,
                      cols_.evaluation, cols_.peptide})
        c->resize_for_writing(Kind::text, rows);
    capacity_ = rows;
}

void FrameTable::expect(std::size_t frames) { reserve_rows(frames * residues_.size()); }

void FrameTable::add(std::span<const std::int64_t> numbers, const float* positions, std::size_t stride,
                     unsigned jobs)
{
    // Rows are laid out frame by frame: frame f of this call starts at first_row + f * per_frame.
    // The stride counts floats, so 1000 tightly packed atoms make it 3000.
    const std::size_t count = numbers.size();
    const std::size_t per_frame = residues_.size();
    const std::size_t first_row = rows_;
    // Growing at least twofold keeps repeated calls from copying each time: with room for 1000
    // rows, 900 written and 200 to come, it reserves 2000. It has to happen before the threads
    // start, as they hold raw pointers into the columns.
    if (first_row + count * per_frame > capacity_)
        reserve_rows(std::max(first_row + count * per_frame, capacity_ * 2));
    // hardware_concurrency() may return 0 when the count is unknown, hence the minimum of one.
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    // About eight frames or more per thread, so small calls start none: 5 frames give 1 part, 25
    // give 3, and 100 with 4 jobs give 4.
    const std::size_t parts = std::clamp<std::size_t>(count / 8, 1, jobs);
    auto work = [&](std::size_t part) {
        // The integer bounds meet without gap or overlap: 25 frames in 3 parts become 0 to 8, 8 to
        // 16 and 16 to 25, each end excluded.
        for (std::size_t f = count * part / parts, end = count * (part + 1) / parts; f < end; ++f)
            write_frame(numbers[f], positions + f * stride, first_row + f * per_frame);
    };
    std::vector<std::thread> workers;
    // Part 0 runs on the calling thread, so one part needs no extra thread.
    for (std::size_t k = 1; k < parts; ++k) workers.emplace_back(work, k);
    work(0);
    for (std::thread& w : workers) w.join();
    // Counted only after the joins, when all the new rows are written.
    rows_ = first_row + count * per_frame;
}

// Fills residues_.size() rows from `row` on, which must lie within capacity_. Several threads run
// this at once: they only read the shared members and write to rows of their own.
void FrameTable::write_frame(std::int64_t number, const float* p, std::size_t row)
{
    std::int64_t* frame = cols_.frame->ints.data() + row;
    std::int64_t* resseq = cols_.resseq->ints.data() + row;
    std::int32_t* chain = cols_.chain->codes.data() + row;
    std::int32_t* icode = cols_.icode->codes.data() + row;
    std::int32_t* altloc = cols_.altloc->codes.data() + row;
    std::int32_t* resname = cols_.resname->codes.data() + row;
    double* phi = cols_.phi->reals.data() + row;
    double* psi = cols_.psi->reals.data() + row;
    double* omega = cols_.omega->reals.data() + row;
    double* score = cols_.score->reals.data() + row;
    std::int32_t* rama_class = cols_.rama_class->codes.data() + row;
    std::int32_t* evaluation = cols_.evaluation->codes.data() + row;
    std::int32_t* peptide = cols_.peptide->codes.data() + row;
    // classify reads a row's omega and whether a proline follows; the
    // residue's name it is given.
    BackboneRow angles;
    for (std::size_t i = 0; i < residues_.size(); ++i) {
        const Residue& r = residues_[i];
        frame[i] = number;
        resseq[i] = r.resseq;
        chain[i] = r.chain_code;
        icode[i] = r.icode_code;
        altloc[i] = altloc_code_;
        resname[i] = r.resname_code;

        const gemmi::Position n = at(p, r.n), ca = at(p, r.ca), c = at(p, r.c);
        // `angles` is reused for each residue, so what the last one left must be cleared;
        // otherwise a chain end would inherit its neighbour's angles.
        angles.phi = angles.psi = angles.omega = std::nullopt;
        angles.before_proline = false;
        if (r.c_before >= 0) {
            const gemmi::Position c_before = at(p, r.c_before);
            // The link is tested with this frame's positions, so a residue can have phi in one
            // frame and lack it in another.
            if (gemmi_peptide_link(c_before, n)) {
                angles.phi = dihedral(c_before, n, ca, c);
                // Omega is that of the bond before this residue, from CA and C of the one before
                // to N and CA here. Without the earlier CA, phi is still given and omega is not.
                if (r.ca_before >= 0) angles.omega = dihedral(at(p, r.ca_before), c_before, n, ca);
            }
        }
        if (r.n_after >= 0) {
            const gemmi::Position n_after = at(p, r.n_after);
            if (gemmi_peptide_link(c, n_after)) {
                angles.psi = dihedral(n, ca, c, n_after);
                // Set only when the link holds, so a proline that is not linked in this frame does
                // not affect the class.
                angles.before_proline = r.next_is_proline;
            }
        }
        phi[i] = or_nan(angles.phi);
        psi[i] = or_nan(angles.psi);
        omega[i] = or_nan(angles.omega);

        // r.evaluated depends on names alone; the angles must also exist and be finite here, since
        // NaN coordinates would otherwise reach the validation.
        if (r.evaluated && angles.phi && angles.psi && std::isfinite(*angles.phi) &&
            std::isfinite(*angles.psi)) {
            const RamaValidation v = validate_rama(classify(angles, r.class_name), *angles.phi, *angles.psi);
            rama_class[i] = code(v.rama_class);
            score[i] = v.score_percent();
            evaluation[i] = code(v.evaluation);
        } else {
            // -1 is the code for no category, and NaN the score's missing value.
            rama_class[i] = evaluation[i] = -1;
            score[i] = nan;
        }
        // Judged from omega alone, so a residue that is not evaluated can still have a peptide
        // category.
        const auto bond = peptide_bond(angles.omega);
        peptide[i] = bond ? code(*bond) : -1;
    }
}

Table FrameTable::table()
{
    // Cuts each column back to the rows written, as expect() or the doubling may have made room
    // for more.
    for (Column* c : {cols_.frame, cols_.resseq}) c->resize_for_writing(Column::Kind::integer, rows_);
    for (Column* c : {cols_.phi, cols_.psi, cols_.omega}) {
        c->resize_for_writing(Column::Kind::real, rows_);
        c->decimals = 3;
    }
    cols_.score->resize_for_writing(Column::Kind::real, rows_);
    cols_.score->decimals = 2;
    for (Column* c : {cols_.chain, cols_.icode, cols_.altloc, cols_.resname, cols_.rama_class,
                      cols_.evaluation, cols_.peptide})
        c->resize_for_writing(Column::Kind::text, rows_);
    // The unused columns need the same number of rows as the others, though they hold no values.
    for (Column* c : cols_.empty) c->resize_for_writing(Column::Kind::unset, rows_);
    for (Column& c : table_.columns) {
        c.finish_writing();
        c.reals.shrink_to_fit();
        c.ints.shrink_to_fit();
        c.codes.shrink_to_fit();
    }
    // cols_ points to the columns of the table just moved out until start() renews it. The
    // residues stay, but the room from expect() is gone.
    Table done = std::move(table_);
    start();
    return done;
}

}  // namespace phipsi::python
