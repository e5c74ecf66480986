// Fuzz target: the TSV, CSV and JSON Lines writers on rows holding any bytes
// (tabs, quotes, line ends, invalid UTF-8 in file, chain and residue names),
// any numbers (NaN, infinities, 1e308) and extra columns of every kind. The
// output is read back by readers written here from the formats' rules, and
// every field must come back as it went in.
#include "formats/table_writer.hpp"

#include "support/json.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace phipsi;

// What a field must read back as: text, or a number as printf spells it with
// the given decimals, or nothing.
struct Want {
    // In TSV and CSV a None and an empty Text both read back as an empty field. Only JSON tells
    // them apart, as null against "".
    enum { None, Text, Number } kind;
    std::string text;
};

// Turns a value into the exact digits the writer must print. An absent value, NaN or an infinity
// becomes None. The sign of a small negative survives rounding: -0.0004 with 3 decimals is
// "-0.000", and TSV and CSV are compared as text.
Want number(std::optional<double> v, int decimals)
{
    if (!v || !std::isfinite(*v)) return {Want::None, {}};
    // The largest double has 309 digits before the point. With a sign, the point, 12 decimals and
    // the terminator that is 324 bytes, so nothing here is cut off.
    std::vector<char> buf(400);
    std::snprintf(buf.data(), buf.size(), "%.*f", decimals, *v);
    return {Want::Number, buf.data()};
}

Want text(std::string s) { return {Want::Text, std::move(s)}; }

// A blank or NUL code means no character. The result is still used as Text, so JSON must hold ""
// for it and not null.
std::string onechar(char c) { return c == ' ' || c == '\0' ? std::string() : std::string(1, c); }

// The same text as JSON must carry it: valid UTF-8 sequences as they are,
// every other byte as the character of the same value (Latin-1).
std::string as_utf8(const std::string& s)
{
    // The scan goes sequence by sequence: each step either copies a whole valid sequence or
    // converts exactly one byte.
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // Sequence length judged by the lead byte. 0 marks bytes that can't start one:
        // continuation bytes 80..BF, C0 and C1 (overlong forms of ASCII), and F5 upwards, beyond
        // U+10FFFF.
        std::size_t n = b < 0x80                 ? 1
                        : b >= 0xC2 && b <= 0xDF ? 2
                        : b >= 0xE0 && b <= 0xEF ? 3
                        : b >= 0xF0 && b <= 0xF4 ? 4
                                                 : 0;
        // The length is checked against the bytes left before the loop below reads s[i + k].
        bool ok = n > 0 && i + n <= s.size();
        // Keeps the payload bits of the lead byte; each continuation byte then adds six more.
        uint32_t cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; ok && k < n; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = cp << 6 | (c & 0x3F);
        }
        // Well-formed bits are not enough: overlong forms, surrogates and values above 10FFFF are
        // refused too. E0 80 80 decodes to 0, below 0x800, so its three bytes are converted one by
        // one.
        if (ok && n > 1)
            ok = !((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF));
        if (ok) {
            out.append(s, i, n);
            i += n;
        } else {
            // Two-byte form of a value from 80 to FF: E9 becomes C3 A9. Only this byte is
            // consumed, so a valid sequence starting at the next byte is still recognised.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
            ++i;
        }
    }
    return out;
}

std::vector<std::string> split(const std::string& s, char sep)
{
    // Starting with one empty piece gives one piece more than there are separators: "a,,b" gives
    // three pieces, and an empty string gives one empty piece.
    std::vector<std::string> out(1);
    for (char c : s)
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    return out;
}

// Must run after the split on tabs, since it brings real tabs and line feeds back into the field.
// An escape other than the four listed fails the run.
std::string tsv_unescape(const std::string& f)
{
    std::string out;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '\\') {
            out += f[i];
            continue;
        }
        if (++i == f.size()) std::abort();  // a lone backslash at the end
        switch (f[i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: std::abort();
        }
    }
    return out;
}

void check_tsv(const std::string& out, const std::vector<std::string>& columns,
               const std::vector<std::vector<Want>>& rows)
{
    // The closing line feed is required, then dropped before the split; left in, it would add an
    // empty last line.
    if (out.empty() || out.back() != '\n') std::abort();
    std::vector<std::string> lines = split(out.substr(0, out.size() - 1), '\n');
    // One header line plus one line per row. A line feed written unescaped inside a field would
    // raise this count.
    if (lines.size() != rows.size() + 1) std::abort();
    std::vector<std::string> head = split(lines[0], '\t');
    if (head.size() != columns.size()) std::abort();
    for (std::size_t i = 0; i < head.size(); ++i)
        if (tsv_unescape(head[i]) != columns[i]) std::abort();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> fields = split(lines[r + 1], '\t');
        // A tab written unescaped inside a field shows up here as an extra field.
        if (fields.size() != columns.size()) std::abort();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Want& w = rows[r][i];
            // A raw CR is no separator for split, so it has to be looked for: it must appear as
            // the escape \r.
            if (lines[r + 1].find('\r') != std::string::npos) std::abort();
            if (tsv_unescape(fields[i]) != (w.kind == Want::None ? std::string() : w.text)) std::abort();
        }
    }
}

// RFC 4180 records: quoted fields may hold commas, doubled quotes and line ends.
std::vector<std::vector<std::string>> read_csv(const std::string& s)
{
    // Each pass of the outer loop reads one record, each pass of the inner one a field. After a
    // comma a field is always read, so "a," and a line feed give "a" and an empty field.
    std::vector<std::vector<std::string>> records;
    std::size_t i = 0;
    while (i < s.size()) {
        std::vector<std::string> rec;
        for (;;) {
            std::string f;
            if (i < s.size() && s[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= s.size()) std::abort();  // unterminated quote
                    if (s[i] == '"') {
                        // A doubled quote stands for one quote and the field goes on: "a""b" in
                        // quotes reads as a"b. A single quote closes the field.
                        if (i + 1 < s.size() && s[i + 1] == '"') {
                            f += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    f += s[i++];
                }
            } else {
                while (i < s.size() && s[i] != ',' && s[i] != '\n') {
                    if (s[i] == '"' || s[i] == '\r') std::abort();  // must have been quoted
                    f += s[i++];
                }
            }
            rec.push_back(f);
            if (i >= s.size()) std::abort();  // every record ends in a line end
            if (s[i] == ',') {
                ++i;
                continue;
            }
            // After a closing quote only a comma or a line feed may follow; other text there fails
            // the run.
            if (s[i] != '\n') std::abort();
            ++i;
            break;
        }
        records.push_back(rec);
    }
    return records;
}

void check_csv(const std::string& out, const std::vector<std::string>& columns,
               const std::vector<std::vector<Want>>& rows)
{
    auto records = read_csv(out);
    // The count is tested first, so records[0] is read only when a header record exists.
    if (records.size() != rows.size() + 1 || records[0] != columns) std::abort();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (records[r + 1].size() != columns.size()) std::abort();
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (records[r + 1][i] != (rows[r][i].kind == Want::None ? std::string() : rows[r][i].text))
                std::abort();
    }
}

// Checks one object per row, with the columns as keys in their order. There is no header line, so
// the line count must equal the row count.
void check_jsonl(const std::string& out, const std::vector<std::string>& columns,
                 const std::vector<std::vector<Want>>& rows)
{
    if (out.empty() || out.back() != '\n') std::abort();
    std::vector<std::string> lines = split(out.substr(0, out.size() - 1), '\n');
    if (lines.size() != rows.size()) std::abort();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto v = test::parsejson(lines[r]);
        // Extra column names may repeat or equal a fixed one. Each must still have its own entry,
        // so the keys are counted and compared by position rather than looked up.
        if (!v || v->kind != test::Json::Object || v->keys.size() != columns.size()) std::abort();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string& key = v->keys[i];
            const test::Json& value = v->values[i];
            const Want& w = rows[r][i];
            if (key != as_utf8(columns[i])) std::abort();
            if (w.kind == Want::None && value.kind != test::Json::Null) std::abort();
            if (w.kind == Want::Text && (value.kind != test::Json::String || value.text != as_utf8(w.text)))
                std::abort();
            // Numbers are compared by value, not spelling: 1.5 passes for "1.500", and 0 for
            // "-0.000".
            if (w.kind == Want::Number &&
                (value.kind != test::Json::Number || value.number != std::strtod(w.text.c_str(), nullptr)))
                std::abort();
        }
    }
}

}  // namespace

// Builds random rows together with what each field must read back as, then writes the same rows in
// all three formats and checks each output. A mismatch aborts, which the fuzzer reports as a
// crash. Used-up input yields the lowest values and empty strings, so even empty input makes one
// row.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const char* fixed[] = {"file",   "model",   "chain", "resseq", "icode",
                           "altloc", "resname", "phi",   "psi",    "omega"};
    std::vector<std::string> extra(in.ConsumeIntegralInRange<int>(0, 4));
    for (auto& name : extra) name = in.ConsumeRandomLengthString(12);
    std::vector<std::string> columns(std::begin(fixed), std::end(fixed));
    columns.insert(columns.end(), extra.begin(), extra.end());

    // Each row's values, kept alive for the cells that point into them.
    int nrows = in.ConsumeIntegralInRange<int>(1, 3);
    std::vector<std::string> files(nrows);
    std::vector<BackboneRow> rows(nrows);
    // Sized in full before any cell is made: growing these vectors later could move the strings
    // and leave the cells' views dangling.
    std::vector<std::vector<std::string>> texts(nrows, std::vector<std::string>(extra.size()));
    std::vector<std::vector<Cell>> cells(nrows);
    std::vector<std::vector<Want>> want(nrows);
    // Gives no value, an angle in the usual range, or a double of any magnitude, which makes very
    // long fields.
    auto angle = [&in]() -> std::optional<double> {
        if (!in.ConsumeBool()) return std::nullopt;
        return in.ConsumeBool() ? in.ConsumeFloatingPointInRange<double>(-180.0, 180.0)
                                : in.ConsumeFloatingPoint<double>();
    };
    for (int r = 0; r < nrows; ++r) {
        BackboneRow& row = rows[r];
        files[r] = in.ConsumeRandomLengthString(24);
        row.model = in.ConsumeIntegral<int>();
        row.chain = in.ConsumeRandomLengthString(6);
        row.seqnum = in.ConsumeIntegral<int>();
        // Any byte may occur, including NUL and blank, expected as empty, and bytes from 80 up,
        // which JSON must carry as two-byte characters.
        row.icode = static_cast<char>(in.ConsumeIntegral<uint8_t>());
        row.altloc = static_cast<char>(in.ConsumeIntegral<uint8_t>());
        row.resname = in.ConsumeRandomLengthString(6);
        row.phi = angle();
        row.psi = angle();
        row.omega = angle();
        // The order must match the fixed column names, because the checks pair values and columns
        // by index.
        want[r] = {text(files[r]),           {Want::Number, std::to_string(row.model)},
                   text(row.chain),          {Want::Number, std::to_string(row.seqnum)},
                   text(onechar(row.icode)), text(onechar(row.altloc)),
                   text(row.resname),        number(row.phi, 3),
                   number(row.psi, 3),       number(row.omega, 3)};
        // Fewer cells than extra columns is allowed: the rest are empty.
        int ncells = in.ConsumeIntegralInRange<int>(0, static_cast<int>(extra.size()));
        for (std::size_t i = 0; i < extra.size(); ++i) {
            // want gets an entry for every extra column although cells stops at ncells. With 3
            // extras and 1 cell, want[r] holds 13 entries and cells[r] one.
            if (static_cast<int>(i) >= ncells) {
                want[r].push_back({Want::None, {}});
                continue;
            }
            switch (in.ConsumeIntegralInRange<int>(0, 2)) {
            case 0:
                cells[r].push_back(Cell::none());
                want[r].push_back({Want::None, {}});
                break;
            case 1:
                // The text is stored before the view of it is taken; assigning it afterwards could
                // invalidate the view.
                texts[r][i] = in.ConsumeRandomLengthString(10);
                cells[r].push_back(Cell::of(std::string_view(texts[r][i])));
                want[r].push_back(text(texts[r][i]));
                break;
            default: {
                double v = in.ConsumeBool() ? in.ConsumeFloatingPointInRange<double>(-1e6, 1e6)
                                            : in.ConsumeFloatingPoint<double>();
                int decimals = in.ConsumeIntegralInRange<int>(0, 12);
                cells[r].push_back(Cell::of(v, decimals));
                want[r].push_back(number(v, decimals));
            }
            }
        }
    }

    // Each format starts with a fresh writer and an empty string, so one format's output can't
    // reach another's check.
    for (TableFormat format : {TableFormat::tsv, TableFormat::csv, TableFormat::jsonl}) {
        TableWriter writer(format, extra);
        std::string out;
        // Called for JSON Lines too, where it must add no line, or the line count in check_jsonl
        // fails.
        writer.header(out);
        for (int r = 0; r < nrows; ++r) writer.row(out, files[r], rows[r], cells[r]);
        if (format == TableFormat::tsv) check_tsv(out, columns, want);
        if (format == TableFormat::csv) check_csv(out, columns, want);
        if (format == TableFormat::jsonl) check_jsonl(out, columns, want);
    }
    return 0;
}
