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

struct Column {
    enum class Kind { unset, integer, real, text };

    std::string name;
    Kind kind = Kind::unset;
    int decimals = -1;  // of a real column: how many the TSV prints
    std::vector<std::int64_t> ints;
    std::vector<double> reals;
    std::vector<std::int32_t> codes;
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
// id and model or frame for the labels. `several`: more than one model or
// frame. Empty without phi, psi and class columns.
std::vector<BackboneRow> figure_rows(Table& table, bool& several);

// A table of structure rows: the command line's columns (file, model, ...),
// or with `frame` in place of file and model.
enum class Leading { file, frame };
Table rows_table(Leading leading);
// Appends one file's (or one frame's) rows with every column's cells.
// Throws when the library's tables gained a fixed column this module has no
// rule for: the module then refuses to load rather than fill it wrongly.
void check_column_rules();
// `rama_z`: the file's Rama-Z scores; none for a trajectory's frames.
void append_rows(Table& table, std::string_view file, std::int64_t frame, std::span<const BackboneRow> rows,
                 const RamaZByModel* rama_z = nullptr);

}  // namespace phipsi::python
