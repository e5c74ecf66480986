/*
 * Turns backbone rows into lines of TSV, CSV or JSON Lines, appended to a string the caller owns.
 * The constructor fixes the column order and prepares the JSON keys; header and row then walk the
 * columns in that order, open starting a field and text, number or none filling it. TSV rows take
 * a separate path that writes through a raw pointer into room made at the string's end.
 */
#include "formats/table_writer.hpp"

#include <cmath>

#include "formats/field_text.hpp"
#include "formats/table_columns.hpp"

namespace phipsi {

namespace {

// Takes a reference because the view returned points at the character itself: it is valid as long
// as the caller's row is, where a copy would be gone on return.
std::string_view one_char(const char& c)
{
    return c == ' ' || c == '\0' ? std::string_view{} : std::string_view(&c, 1);
}

}  // namespace

TableWriter::TableWriter(TableFormat format, std::vector<std::string> extra_columns) : format_(format)
{
    for (std::string_view name : fixed_table_columns()) columns_.emplace_back(name);
    columns_.insert(columns_.end(), extra_columns.begin(), extra_columns.end());
    // The first key carries the brace that opens the JSON object and later keys the comma, so open
    // needs no special case; row adds the closing brace.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        std::string key = i == 0 ? "{" : ",";
        append_json_string(key, columns_[i]);
        key += ':';
        json_keys_.push_back(std::move(key));
    }
}

void TableWriter::header(std::string& out) const
{
    if (format_ == TableFormat::jsonl) return;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        open(out, i);
        text(out, columns_[i]);
    }
    out += '\n';
}

void TableWriter::open(std::string& out, std::size_t column) const
{
    switch (format_) {
    case TableFormat::tsv:
        if (column > 0) out += '\t';
        break;
    case TableFormat::csv:
        if (column > 0) out += ',';
        break;
    case TableFormat::jsonl: out += json_keys_[column]; break;
    }
}

void TableWriter::text(std::string& out, std::string_view value) const
{
    switch (format_) {
    case TableFormat::tsv: append_tsv_text(out, value); break;
    case TableFormat::csv: append_csv_text(out, value); break;
    case TableFormat::jsonl: append_json_string(out, value); break;
    }
}

void TableWriter::number(std::string& out, double value, int decimals) const
{
    // JSON has no spelling for NaN or infinity, so they become null there and an empty field in
    // CSV.
    if (!std::isfinite(value)) return none(out);
    append_fixed(out, value, decimals);
}

void TableWriter::none(std::string& out) const
{
    if (format_ == TableFormat::jsonl) out += "null";
}

void TableWriter::tsv_row(std::string& out, std::string_view file, const BackboneRow& row,
                          std::span<const Cell> extra) const
{
    // Room for every text escaped at twice its length, every number at its
    // longest and the separators; the line is written there, and the string
    // cut to it.
    std::size_t room =
        2 * (file.size() + row.chain.size() + row.resname.size() + 2) + 2 * 20 + columns_.size();
    // In the sum above, the 2 in brackets is icode and altloc, 2 * 20 the model and residue
    // numbers, and columns_.size() the tabs plus the newline (12 columns: 11 and 1). The writes
    // below are not checked against the room, so a new field must be added to the sum too.
    for (const std::optional<double>* angle : {&row.phi, &row.psi, &row.omega})
        if (*angle) room += fixed_room(**angle, 3);
    for (const Cell& cell : extra)
        room +=
            cell.kind == Cell::Kind::number ? fixed_room(cell.number, cell.decimals) : 2 * cell.text.size();
    const std::size_t at = out.size();
    out.resize(at + room);
    char* p = write_tsv_text(out.data() + at, file);
    *p++ = '\t';
    p = write_int(p, row.model);
    *p++ = '\t';
    p = write_tsv_text(p, row.chain);
    *p++ = '\t';
    p = write_int(p, row.seqnum);
    *p++ = '\t';
    p = write_tsv_text(p, one_char(row.icode));
    *p++ = '\t';
    p = write_tsv_text(p, one_char(row.altloc));
    *p++ = '\t';
    p = write_tsv_text(p, row.resname);
    for (const std::optional<double>* angle : {&row.phi, &row.psi, &row.omega}) {
        *p++ = '\t';
        if (*angle && std::isfinite(**angle)) p = write_fixed(p, **angle, 3);
    }
    // Runs over the extra columns named, not the cells given: missing cells leave empty fields and
    // surplus ones are ignored, so the line keeps the header's field count.
    for (std::size_t i = 0; i + fixed_table_columns().size() < columns_.size(); ++i) {
        *p++ = '\t';
        const Cell cell = i < extra.size() ? extra[i] : Cell::none();
        if (cell.kind == Cell::Kind::text)
            p = write_tsv_text(p, cell.text);
        else if (cell.kind == Cell::Kind::number && std::isfinite(cell.number))
            p = write_fixed(p, cell.number, cell.decimals);
    }
    *p++ = '\n';
    // The length is taken from the start of the string, so earlier lines stay and just the unused
    // room is cut.
    out.resize(static_cast<std::size_t>(p - out.data()));
}

void TableWriter::row(std::string& out, std::string_view file, const BackboneRow& row,
                      std::span<const Cell> extra) const
{
    // TSV, the format of surveys, is written a line at a time.
    if (format_ == TableFormat::tsv) return tsv_row(out, file, row, extra);
    // Must advance once per field, in the order of the fixed columns, since open picks the JSON
    // key by it.
    std::size_t col = 0;
    open(out, col++);
    text(out, file);
    open(out, col++);
    append_int(out, row.model);
    open(out, col++);
    text(out, row.chain);
    open(out, col++);
    append_int(out, row.seqnum);
    open(out, col++);
    text(out, one_char(row.icode));
    open(out, col++);
    text(out, one_char(row.altloc));
    open(out, col++);
    text(out, row.resname);
    for (const std::optional<double>* angle : {&row.phi, &row.psi, &row.omega}) {
        open(out, col++);
        if (*angle)
            number(out, **angle, 3);
        else
            none(out);
    }
    for (std::size_t i = 0; i + fixed_table_columns().size() < columns_.size(); ++i) {
        open(out, col++);
        const Cell cell = i < extra.size() ? extra[i] : Cell::none();
        switch (cell.kind) {
        case Cell::Kind::none: none(out); break;
        case Cell::Kind::text: text(out, cell.text); break;
        case Cell::Kind::number: number(out, cell.number, cell.decimals); break;
        }
    }
    if (format_ == TableFormat::jsonl) out += '}';
    out += '\n';
}

}  // namespace phipsi
