// A trajectory's table: every frame's angles and validation, written
// straight into columns sized for all the frames. What does not change
// between frames (each residue's atoms and neighbours, its names' codes,
// whether it is evaluated) is worked out once from the topology, so that a
// frame costs its geometry and its table lookups, nothing more.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "structure/backbone_row.hpp"
#include "table.hpp"

namespace phipsi::python {

// One residue of the topology, in order; an atom index of -1: no such atom.
struct TopologyResidue {
    std::int64_t n = -1, ca = -1, c = -1;
    bool follows = false;  // comes after the residue before it in the same chain
    std::string chain;
    std::int64_t resseq = 0;
    char icode = ' ';
    std::string resname;
};

class FrameTable {
public:
    FrameTable(std::span<const TopologyResidue> residues, std::string title);

    // Rows per frame: the residues with N, CA and C.
    std::size_t rows_per_frame() const { return residues_.size(); }
    // The largest atom index a frame's positions must have; -1 for none.
    std::int64_t max_index() const { return max_index_; }

    // Room for this many frames in all, so that the columns are allocated
    // once; frames beyond it still fit, at the cost of a copy.
    void expect(std::size_t frames);

    // Frames numbered numbers[k], each at positions + k * stride (x, y, z
    // of every atom), after the frames so far. They are cut into runs, one
    // per worker thread (jobs: how many; 0 is one per CPU).
    void add(std::span<const std::int64_t> numbers, const float* positions, std::size_t stride,
             unsigned jobs);

    // The rows so far; the table starts again empty.
    Table table();

    // Throws when the library's tables gained a column this module has no
    // rule for in a trajectory: the module then refuses to load.
    static void check_columns();

private:
    struct Residue {
        std::int64_t n, ca, c;
        // Of the residue before and the one after in the chain; -1 where
        // there is none (or it lacks the atom).
        std::int64_t c_before = -1, ca_before = -1, n_after = -1;
        bool next_is_proline = false;
        bool evaluated = false;
        std::int64_t resseq;
        std::string chain, resname;
        char icode;
        std::string class_name;                             // the residue name classify looks at
        std::int32_t chain_code, icode_code, resname_code;  // in the table's categories
    };

    // The columns by what they hold; ss and Rama-Z stay empty in a trajectory.
    struct Columns {
        Column *frame, *chain, *resseq, *icode, *altloc, *resname, *phi, *psi, *omega;
        Column *rama_class, *score, *evaluation, *peptide;
        std::vector<Column*> empty;
    };
    static Columns columns_of(Table& table);

    // An empty table, its name columns given the residues' names.
    void start();
    void write_frame(std::int64_t number, const float* positions, std::size_t row);
    void reserve_rows(std::size_t rows);

    std::vector<Residue> residues_;
    std::int64_t max_index_ = -1;
    std::int32_t altloc_code_ = 0;
    std::string title_;
    Table table_;
    Columns cols_;
    std::size_t rows_ = 0;      // rows written
    std::size_t capacity_ = 0;  // rows the columns have room for
};

}  // namespace phipsi::python
