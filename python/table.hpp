// The module's table: named columns of whole numbers, real numbers (NaN
// where undefined) or names (category codes, -1 where undefined), and the
// rows a figure is drawn from.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/cell.hpp"
#include "ramaz/rama_z_rows.hpp"
#include "structure/backbone_row.hpp"

namespace phipsi::python {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Allocates a column's cells: a large column on huge pages where the system
// hands them out on request. Touching a long trajectory's columns for the
// first time page by page costs more than computing their cells.
void* allocate_cells(std::size_t bytes);
void free_cells(void* p, std::size_t bytes);

template <typename T>
struct CellAllocator {
    using value_type = T;
    CellAllocator() = default;
    template <typename U>
    CellAllocator(const CellAllocator<U>&)
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(allocate_cells(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { free_cells(p, n * sizeof(T)); }
    bool operator==(const CellAllocator&) const = default;
};

template <typename T>
using Cells = std::vector<T, CellAllocator<T>>;

struct Column {
    enum class Kind { unset, integer, real, text };

    std::string name;
    Kind kind = Kind::unset;
    int decimals = -1;  // of a real column: how many the TSV prints
    Cells<std::int64_t> ints;
    Cells<double> reals;
    Cells<std::int32_t> codes;
    std::vector<std::string> categories;

    explicit Column(std::string n) : name(std::move(n)) {}
    std::size_t size() const;
    // Room for n cells, once the kind is known: a long trajectory's columns
    // are then allocated once, not copied as they grow.
    void reserve(std::size_t n);
    void add_missing();
    void add_int(std::int64_t v);
    void add_real(double v, int decimals);
    void add_real(std::optional<double> v, int decimals) { v ? add_real(*v, decimals) : add_missing(); }
    void add_text(std::string_view text);
    void add_code(std::int32_t code);  // a code of this column's categories
    std::int32_t code_of(std::string_view text);
    void add(const Cell& cell);
    // Another column's cells after these (the same column of another part).
    void append(const Column& other);

    // Writing in place rather than cell by cell: `n` cells of kind `k`, the
    // caller then writing each through ints, reals or codes (codes index
    // categories, which the caller sets), from as many threads as it likes.
    // Kind::unset makes n missing cells. Keeps the cells already there.
    void resize_for_writing(Kind k, std::size_t n);
    // After writing in place: the column as the cell-by-cell additions would
    // have left it, categories in the order the cells first use them and
    // those no cell uses dropped, and a column without one defined cell
    // unset.
    void finish_writing();

private:
    void settle(Kind k);
    std::size_t pending_ = 0;  // missing cells before the kind was known
    std::unordered_map<std::string, std::int32_t, TextHash, std::equal_to<>> lookup_;
};

struct Table {
    std::vector<Column> columns;
    std::string title;  // the figure's

    std::size_t size() const { return columns.empty() ? 0 : columns.front().size(); }
    Column* find(std::string_view name);
    Column& add_column(std::string name);
    // The rows of a table with the same columns, after these.
    void append(const Table& other);
};

// The rows a figure is drawn from, made again from the columns: angles,
// class (which is all classify needs of the neighbours), and the residue's
// id and model or frame for the labels. `several`: more than one model,
// frame or file; `files`, when given, gets each row's file (empty without a
// file column). Empty without phi, psi and class columns.
std::vector<BackboneRow> figure_rows(Table& table, bool& several, std::vector<std::string>* files = nullptr);

// A residue's insertion code or conformer letter as its cell: blank for
// none.
inline std::string_view one_char(const char& c)
{
    return c == ' ' || c == '\0' ? std::string_view{} : std::string_view(&c, 1);
}

// A table of structure rows: the command line's columns (file, model, ...),
// or with `frame` in place of file and model.
enum class Leading { file, frame };
Table rows_table(Leading leading);
// What a fixed column holds of a row.
enum class Field { file, frame, model, chain, resseq, icode, altloc, resname, phi, psi, omega };
// Throws for a column this module has no rule for.
Field field_named(const std::string& name);
// Throws when the library's tables gained a fixed column this module has no
// rule for: the module then refuses to load rather than fill it wrongly.
void check_column_rules();
// Appends one file's (or one frame's) rows with every column's cells.
// `rama_z`: the file's Rama-Z scores; none for a trajectory's frames.
void append_rows(Table& table, std::string_view file, std::int64_t frame, std::span<const BackboneRow> rows,
                 const RamaZByModel* rama_z = nullptr);

}  // namespace phipsi::python
