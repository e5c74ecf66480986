// One file of a run of the command line: read once, written in the run's
// format, and drawn as a figure when asked.
#pragma once
#include <cstddef>
#include <span>
#include <string>

#include "cli/format_table.hpp"
#include "cli/held_text.hpp"
#include "cli/options.hpp"
#include "cli/ordered_pool.hpp"
#include "formats/table_writer.hpp"
#include "formats/terminal_plot.hpp"
#include "structure/backbone_row.hpp"
#include "structure/structure_file.hpp"

namespace gemmi {
struct Structure;
}

namespace phipsi {
class RamaZByModel;
}

namespace phipsi::cli {

// What is the same for every file of a run, fixed before the first.
struct FileRun {
    const Options& options;
    const FormatEntry& format;
    TableWriter table;
    PlotOptions plot;
    // The memory that files' texts waiting for their turn may take (see
    // HeldText); none: each text held whole in memory.
    HoldBudget* budget = nullptr;
    std::size_t held_per_file = 0;  // of the budget, at most this for one file
    // With a budget: the output a file writes to straight in its turn, when
    // there is one.
    OutputTurn* turn = nullptr;
    // Whether a large file's chains are built, scored and written on a
    // thread of their own while the next atoms are read: only when the jobs leave a CPU
    // that no file would use (fewer files than jobs). Otherwise the other
    // files keep every CPU busy, and the thread's handing over would only
    // add to the work.
    bool chains_ahead = false;
};

// What one reading of a file gives the writers.
struct FileContents {
    const std::string& path;
    std::size_t index;  // in argument order
    const gemmi::Structure& structure;
    const PdbFacts& facts;              // what the PDB text showed (see read_structure_file)
    std::span<const BackboneRow> rows;  // empty when the format does not take them
    // The rows' Rama-Z when the reading scored it: a table's file read a
    // chain at a time, whose `structure` is then empty.
    const RamaZByModel* rama_z = nullptr;
};

// color: whether the plot gets colour (see use_color).
FileRun file_run(const Options& o, bool color, HoldBudget* budget = nullptr, std::size_t held_per_file = 0);

// Never throws: a file that cannot be read comes back as its reason.
ItemResult process_file(const FileRun& run, std::size_t index);

}  // namespace phipsi::cli
