// Rows as TSV, CSV or JSON Lines. The first columns are fixed:
//   file model chain resseq icode altloc resname phi psi omega
// and any further columns are named when the writer is made and given per
// row as cells, so later stages add columns without touching this.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cell.hpp"
#include "structure/backbone_row.hpp"

namespace phipsi {

enum class TableFormat { tsv, csv, jsonl };

class TableWriter {
public:
    explicit TableWriter(TableFormat format, std::vector<std::string> extra_columns = {});

    // The header line (none for JSON Lines), appended to out.
    void header(std::string& out) const;
    // One line for the row; extra holds one cell per extra column.
    void row(std::string& out, std::string_view file, const BackboneRow& row,
             std::span<const Cell> extra = {}) const;

private:
    // The row's TSV line, written at the string's end at once.
    void tsv_row(std::string& out, std::string_view file, const BackboneRow& row,
                 std::span<const Cell> extra) const;
    void text(std::string& out, std::string_view value) const;
    void number(std::string& out, double value, int decimals) const;
    void none(std::string& out) const;
    // Starts the next field: separator, and the key in JSON.
    void open(std::string& out, std::size_t column) const;

    TableFormat format_;
    std::vector<std::string> columns_;
    std::vector<std::string> json_keys_;  // "\"name\":" with separators, made once
};

}  // namespace phipsi
