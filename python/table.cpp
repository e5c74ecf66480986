/*
 * Builds tables of backbone rows column by column and turns them back into rows for a figure.
 * rows_table lays out the columns, append_rows fills them through the Column add methods, and
 * Table::append joins tables with the same layout. A column starts without a kind and merely
 * counts missing cells; settle fixes the kind once a typed cell arrives and later widens whole
 * numbers to reals where needed. Bulk filling instead calls resize_for_writing, writes the cells,
 * then calls finish_writing, which restores the state the add methods rely on.
 */
#include "table.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

#include "formats/table_columns.hpp"
#include "validation/rama_class.hpp"

namespace phipsi::python {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t huge_page = std::size_t{2} << 20;

}  // namespace

void* allocate_cells(std::size_t bytes)
{
    // Requests below 2 MiB come from operator new and the rest from aligned_alloc, so free_cells
    // must be given the same byte count to pick the matching release.
    if (bytes < huge_page) return ::operator new(bytes);
    // aligned_alloc is given a multiple of the alignment: 3 MiB rounds up to 4 MiB, while exactly
    // 2 MiB stays as it is.
    const std::size_t rounded = (bytes + huge_page - 1) / huge_page * huge_page;
    void* p = std::aligned_alloc(huge_page, rounded);
    if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: where it is refused the pages are the ordinary ones.
    madvise(p, rounded, MADV_HUGEPAGE);
#endif
    return p;
}

void free_cells(void* p, std::size_t bytes)
{
    if (bytes < huge_page)
        ::operator delete(p);
    else
        std::free(p);
}

// The length comes from whichever store the current kind uses, so it is right only while kind and
// the filled vector agree; an unset column has just its count of missing cells.
std::size_t Column::size() const
{
    switch (kind) {
    case Kind::unset: return pending_;
    case Kind::integer: return ints.size();
    case Kind::real: return reals.size();
    case Kind::text: return codes.size();
    }
    return 0;
}

// Brings the column to a kind that can take a cell of kind k. The result may differ from k, so a
// caller asking for integer must look at kind afterwards, as add_int and append do.
void Column::settle(Kind k)
{
    if (kind == k) return;
    if (kind == Kind::unset) {
        if (k == Kind::text)
            codes.assign(pending_, -1);
        else if (pending_ > 0 || k == Kind::real) {
            // Whole numbers have no missing value, so earlier missing cells force a real column
            // even when k is integer: two missing cells and then add_int(7) give NaN, NaN, 7.0.
            reals.assign(pending_, nan);
            k = Kind::real;
        }
        kind = k;
        // The counted cells now exist as NaN or -1 in the vector, and the counter matters only
        // while the kind is unset.
        pending_ = 0;
        return;
    }
    if (kind == Kind::real && k == Kind::integer) return;  // whole numbers join a real column
    if (kind == Kind::integer && k == Kind::real) {
        // A whole-number column that meets a missing or fractional cell becomes real.
        reals.assign(ints.begin(), ints.end());
        ints.clear();
        kind = k;
        return;
    }
    throw std::logic_error("column " + name + " mixes numbers and names");
}

void Column::add_missing()
{
    switch (kind) {
    case Kind::unset: ++pending_; break;
    case Kind::integer:
        // Converts the whole numbers stored so far, since only a real column can hold the NaN
        // pushed next. In a column that is already real, later missing cells skip this.
        settle(Kind::real);
        reals.push_back(nan);
        break;
    case Kind::real: reals.push_back(nan); break;
    case Kind::text: codes.push_back(-1); break;
    }
}

void Column::add_int(std::int64_t v)
{
    settle(Kind::integer);
    if (kind == Kind::real)
        reals.push_back(static_cast<double>(v));
    else
        ints.push_back(v);
}

void Column::add_real(double v, int d)
{
    settle(Kind::real);
    decimals = d;
    reals.push_back(v);
}

// Returns the index of text in categories, adding it when new. categories and lookup_ grow
// together, so a code is the same position in both.
std::int32_t Column::code_of(std::string_view text)
{
    // Most columns hold a handful of names (classes, evaluations, chains):
    // comparing them is cheaper than hashing, and this runs for every cell.
    if (categories.size() <= 8) {
        for (std::size_t k = 0; k < categories.size(); ++k)
            if (categories[k] == text) return static_cast<std::int32_t>(k);
    }
    // Also reached by a short list whose scan found nothing; the text is then new unless
    // categories and lookup_ disagree.
    if (const auto at = lookup_.find(text); at != lookup_.end()) return at->second;
    const auto code = static_cast<std::int32_t>(categories.size());
    categories.emplace_back(text);
    lookup_.emplace(std::string(text), code);
    return code;
}

void Column::reserve(std::size_t n)
{
    switch (kind) {
    case Kind::integer: ints.reserve(n); break;
    case Kind::real: reals.reserve(n); break;
    case Kind::text: codes.reserve(n); break;
    case Kind::unset: break;
    }
}

// Sets the kind directly, without the conversions of settle, so cells already there carry over
// only if they are of kind k. Added cells start as zero, which is a defined value and a valid
// code, so the caller has to write each one, missing ones included.
void Column::resize_for_writing(Kind k, std::size_t n)
{
    kind = k;
    switch (k) {
    case Kind::unset: pending_ = n; break;
    case Kind::integer: ints.resize(n); break;
    case Kind::real: reals.resize(n); break;
    case Kind::text: codes.resize(n); break;
    }
}

void Column::finish_writing()
{
    // Taken before anything is cleared, because size() reads the vectors that the reset at the end
    // empties.
    const std::size_t n = size();
    bool defined = false;
    switch (kind) {
    case Kind::unset: return;
    case Kind::integer: defined = n > 0; break;
    case Kind::real:
        defined = std::any_of(reals.begin(), reals.end(), [](double v) { return !std::isnan(v); });
        break;
    case Kind::text: {
        // Renumbers categories by first use. With categories A, B, C and codes 2, -1, 0, 2, C
        // becomes 0, A becomes 1 and B stays -1, so the result is categories C, A and codes 0, -1,
        // 1, 0.
        std::vector<std::int32_t> remap(categories.size(), -1);
        std::int32_t used = 0;
        // Stops as soon as every category has its new number, since later cells can't change the
        // order.
        for (std::size_t i = 0; i < n && static_cast<std::size_t>(used) < remap.size(); ++i) {
            const std::int32_t c = codes[i];
            if (c >= 0 && remap[static_cast<std::size_t>(c)] < 0) remap[static_cast<std::size_t>(c)] = used++;
        }
        defined = used > 0;
        // Leaves the switch for the shared reset below, which turns the column into n missing
        // cells.
        if (!defined) break;
        std::vector<std::string> ordered(static_cast<std::size_t>(used));
        bool same = static_cast<std::size_t>(used) == categories.size();
        for (std::size_t c = 0; c < remap.size(); ++c) {
            if (remap[c] < 0) continue;
            same = same && remap[c] == static_cast<std::int32_t>(c);
            ordered[static_cast<std::size_t>(remap[c])] = std::move(categories[c]);
        }
        categories = std::move(ordered);
        // When every category is used and already in order, the codes are right as they stand and
        // the second pass over the cells is skipped.
        if (!same)
            for (std::int32_t& c : codes)
                if (c >= 0) c = remap[static_cast<std::size_t>(c)];
        // The caller may have filled categories directly, so the map is rebuilt from the final
        // list; code_of would otherwise return outdated codes or add a name twice.
        lookup_.clear();
        for (std::size_t c = 0; c < categories.size(); ++c)
            lookup_.emplace(categories[c], static_cast<std::int32_t>(c));
        break;
    }
    }
    if (defined) return;
    ints.clear();
    reals.clear();
    codes.clear();
    categories.clear();
    lookup_.clear();
    decimals = -1;
    kind = Kind::unset;
    // The cells survive only as a count, so a later add of any kind can still settle the column.
    pending_ = n;
}

void Column::add_text(std::string_view text)
{
    settle(Kind::text);
    codes.push_back(code_of(text));
}

// The code is stored unchecked; it has to be -1 or an index into this column's categories, such as
// code_of returns.
void Column::add_code(std::int32_t code)
{
    settle(Kind::text);
    codes.push_back(code);
}

void Column::add(const Cell& cell)
{
    switch (cell.kind) {
    case Cell::Kind::none: add_missing(); break;
    case Cell::Kind::text: add_text(cell.text); break;
    case Cell::Kind::number:
        // A number joins as whole only if it prints without decimals and has no fraction: 5 does,
        // 5.5 goes to add_real. A column already real takes the add_real path even for 5, which
        // also sets its decimals.
        if (cell.decimals == 0 && kind != Kind::real && std::nearbyint(cell.number) == cell.number)
            add_int(static_cast<std::int64_t>(cell.number));
        else
            add_real(cell.number, cell.decimals);
        break;
    }
}

void Column::append(const Column& o)
{
    switch (o.kind) {
    case Kind::unset:
        for (std::size_t i = 0; i < o.pending_; ++i) add_missing();
        break;
    case Kind::integer:
        settle(Kind::integer);
        // settle may have left or made the column real, in which case the whole numbers are
        // converted on insertion.
        if (kind == Kind::integer)
            ints.insert(ints.end(), o.ints.begin(), o.ints.end());
        else
            reals.insert(reals.end(), o.ints.begin(), o.ints.end());
        break;
    case Kind::real:
        settle(Kind::real);
        reals.insert(reals.end(), o.reals.begin(), o.reals.end());
        decimals = o.decimals;
        break;
    case Kind::text: {
        settle(Kind::text);
        // Each column numbers its names for itself, so the other's codes are translated: appending
        // categories B, C to A, B gives remap 1, 2, and codes 0, 1, -1 arrive as 1, 2, -1.
        std::vector<std::int32_t> remap;
        for (const std::string& name : o.categories) remap.push_back(code_of(name));
        for (std::int32_t c : o.codes) codes.push_back(c < 0 ? c : remap[static_cast<std::size_t>(c)]);
        break;
    }
    }
}

// Pairs columns by position, not by name, so other needs the same columns in the same order.
void Table::append(const Table& other)
{
    // Computed once before the loop, as size() reads the first column, which grows in the first
    // pass.
    const std::size_t rows = size() + other.size();
    for (std::size_t k = 0; k < columns.size(); ++k) {
        columns[k].reserve(rows);
        columns[k].append(other.columns[k]);
    }
}

Column* Table::find(std::string_view name)
{
    for (Column& c : columns)
        if (c.name == name) return &c;
    return nullptr;
}

// The reference, like a pointer from find, lasts only until the next column is added, since the
// vector may move its elements.
Column& Table::add_column(std::string name)
{
    columns.emplace_back(std::move(name));
    return columns.back();
}

Table rows_table(Leading leading)
{
    Table t;
    if (leading == Leading::frame) t.add_column("frame");
    for (std::string_view name : fixed_table_columns()) {
        if (leading == Leading::frame && (name == "file" || name == "model")) continue;
        t.add_column(std::string(name));
    }
    // The extra columns come last; append_rows and check_column_rules find the fixed ones by
    // counting back from the end.
    for (std::string& name : extra_table_columns()) t.add_column(std::move(name));
    return t;
}

Field field_named(const std::string& name)
{
    static constexpr std::pair<std::string_view, Field> fields[] = {
        {"file", Field::file},     {"frame", Field::frame},     {"model", Field::model},
        {"chain", Field::chain},   {"resseq", Field::resseq},   {"icode", Field::icode},
        {"altloc", Field::altloc}, {"resname", Field::resname}, {"phi", Field::phi},
        {"psi", Field::psi},       {"omega", Field::omega}};
    for (const auto& [n, f] : fields)
        if (n == name) return f;
    throw std::logic_error("no rule for the table column " + name);
}

void check_column_rules()
{
    // The file layout leaves out none of the fixed columns, so this one table covers them all.
    const Table t = rows_table(Leading::file);
    for (std::size_t k = 0; k + extra_table_columns().size() < t.columns.size(); ++k)
        field_named(t.columns[k].name);
}

void append_rows(Table& t, std::string_view file, std::int64_t frame, std::span<const BackboneRow> rows,
                 const RamaZByModel* rama_z)
{
    // An empty batch adds nothing, and the division below needs at least one row.
    if (rows.empty()) return;
    const std::vector<Cell> cells = extra_table_cells(rows, ModifiedResidues::skip, rama_z);
    const std::size_t width = cells.size() / rows.size();
    const std::size_t fixed = t.columns.size() - width;
    std::vector<Field> fields;
    // Names are resolved once per column rather than per cell, and an unknown one throws before
    // any cell is added, so the columns don't end up with unequal lengths.
    for (std::size_t k = 0; k < fixed; ++k) fields.push_back(field_named(t.columns[k].name));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const BackboneRow& row = rows[r];
        for (std::size_t k = 0; k < fixed; ++k) {
            Column& c = t.columns[k];
            switch (fields[k]) {
            case Field::file: c.add_text(file); break;
            case Field::frame: c.add_int(frame); break;
            case Field::model: c.add_int(row.model); break;
            case Field::chain: c.add_text(row.chain); break;
            case Field::resseq: c.add_int(row.seqnum); break;
            // A blank letter is stored as an empty name with its own category, not as a missing
            // cell.
            case Field::icode: c.add_text(one_char(row.icode)); break;
            case Field::altloc: c.add_text(one_char(row.altloc)); break;
            case Field::resname: c.add_text(row.resname); break;
            case Field::phi: c.add_real(row.phi, 3); break;
            case Field::psi: c.add_real(row.psi, 3); break;
            case Field::omega: c.add_real(row.omega, 3); break;
            }
        }
        // cells runs row by row: with a width of 4, row 2 and extra column 1 read cell 2 * 4 + 1 =
        // 9.
        for (std::size_t k = 0; k < width; ++k) t.columns[fixed + k].add(cells[r * width + k]);
    }
}

std::vector<BackboneRow> figure_rows(Table& t, bool& several, std::vector<std::string>* files)
{
    several = false;
    Column* phi = t.find("phi");
    Column* psi = t.find("psi");
    Column* cls = t.find("class");
    // A column with no defined angle is still unset, so a table without a single phi or psi gives
    // no rows.
    if (!phi || !psi || !cls || phi->kind != Column::Kind::real || psi->kind != Column::Kind::real) return {};
    Column* omega = t.find("omega");
    Column* model = t.find("model");
    // Frame numbers stand in for models, so differing frames also set several.
    if (!model) model = t.find("frame");
    Column* chain = t.find("chain");
    Column* resseq = t.find("resseq");
    Column* icode = t.find("icode");
    Column* altloc = t.find("altloc");
    Column* resname = t.find("resname");
    Column* file = t.find("file");
    const auto text = [](Column* c, std::size_t i) -> std::string {
        if (!c || c->kind != Column::Kind::text || c->codes[i] < 0) return {};
        return c->categories[static_cast<std::size_t>(c->codes[i])];
    };
    // A column of whole numbers that met a missing cell is real, so both kinds are read; a missing
    // value becomes 0.
    const auto whole = [](Column* c, std::size_t i) -> std::int64_t {
        if (!c) return 0;
        if (c->kind == Column::Kind::integer) return c->ints[i];
        if (c->kind == Column::Kind::real && std::isfinite(c->reals[i]))
            return static_cast<std::int64_t>(c->reals[i]);
        return 0;
    };
    const auto angle = [](Column* c, std::size_t i) -> std::optional<double> {
        if (!c || c->kind != Column::Kind::real || std::isnan(c->reals[i])) return std::nullopt;
        return c->reals[i];
    };
    const std::string pre_pro(rama_class_name(RamaClass::PrePro));
    std::vector<BackboneRow> rows(t.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        BackboneRow& r = rows[i];
        r.model = static_cast<int>(whole(model, i));
        r.chain = text(chain, i);
        r.seqnum = static_cast<int>(whole(resseq, i));
        const std::string ic = text(icode, i), alt = text(altloc, i);
        r.icode = ic.empty() ? ' ' : ic[0];
        r.altloc = alt.empty() ? '\0' : alt[0];
        r.resname = text(resname, i);
        r.phi = angle(phi, i);
        r.psi = angle(psi, i);
        r.omega = angle(omega, i);
        // Only a residue of the pre-Pro class needs to know its neighbour
        // is a proline: the classes before it in precedence ignore it.
        r.before_proline = text(cls, i) == pre_pro;
        // As the rows count conformers: the blank or A one.
        r.counted_conformer = r.altloc == '\0' || r.altloc == 'A';
        // Comparing with the first row is enough to notice a second model or file. Without a file
        // column both texts are empty and the model or frame decides alone.
        if (i > 0 && (r.model != rows[0].model || text(file, i) != text(file, 0))) several = true;
        // Entries are added to what the vector already holds, so entry i belongs to row i only if
        // it came in empty.
        if (files) files->push_back(text(file, i));
    }
    return rows;
}

}  // namespace phipsi::python
