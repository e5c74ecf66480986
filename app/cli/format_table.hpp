// The output formats of the command line, one row each: its name, what it
// takes from a file, how it writes a file's part of the output, and whether
// a figure may be drawn beside it.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/table_writer.hpp"
#include "formats/text_blocks.hpp"

namespace phipsi::cli {

enum class Format { plot, ramalyze, rama_z, tsv, csv, jsonl, report, ensemble };

// What a format takes from each file. Every file is read once; what the
// figure needs (the rows) comes from the same reading.
enum class Needs {
    rows,       // the backbone rows of the command line's reading
    structure,  // the structure itself: phenix.ramalyze's choice of residues
    pdb_text,   // the PDB text, for the dialogue's own reading (one file)
};

struct FileRun;
struct FileContents;
// Appends one file's part of the output; the caller flushes `out`.
using FileWriter = void (*)(const FileRun& run, const FileContents& file, TextBlocks& out);

struct FormatEntry {
    Format format;
    std::string_view name;
    Needs needs;
    FileWriter write;                  // nullptr: the format writes its run itself (report)
    std::optional<TableFormat> table;  // a table: one header, then rows
    bool takes_figure;
};

std::span<const FormatEntry> format_table();
const FormatEntry& format_entry(Format format);

}  // namespace phipsi::cli
