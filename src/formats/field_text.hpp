// How one field is spelled in each table format: numbers without iostreams,
// text escaped or quoted so that any bytes keep the table parseable.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace phipsi {

// Fixed notation with the given decimals, as printf's %.Nf rounds.
void append_fixed(std::string& out, double value, int decimals);
void append_int(std::string& out, long long value);

// The same written at a place in memory, for a caller that makes a whole
// line at once; each returns the end of what it wrote. write_fixed writes
// at most fixed_room(value, decimals) characters (32 for every number of
// the tables), write_int at most 20.
std::size_t fixed_room(double value, int decimals);
char* write_fixed(char* at, double value, int decimals);
char* write_int(char* at, long long value);

// TSV has no quoting: tab, line ends and backslash become \t \n \r \\.
void append_tsv_text(std::string& out, std::string_view text);
// The same written at a place in memory: at most twice the text's length.
char* write_tsv_text(char* at, std::string_view text);
// RFC 4180: quoted (with doubled quotes) only when it holds a comma, a quote
// or a line end.
void append_csv_text(std::string& out, std::string_view text);
// A JSON string with its quotes. Valid UTF-8 is kept; each byte that is not
// part of a valid sequence is written as the code point of the same value
// (read as Latin-1), so the output is always valid JSON in UTF-8.
void append_json_string(std::string& out, std::string_view text);

}  // namespace phipsi
