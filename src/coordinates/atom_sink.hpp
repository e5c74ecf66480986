// Where a streaming reader's atoms go, in the reader's order: models and
// chains as it opens them, and each atom of the current chain. The chain
// builder takes them at once; another taker may pass them on.
#pragma once
#include <array>
#include <string_view>

#include <gemmi/elem.hpp>

namespace phipsi {

// One atom record as the reader gives it; the texts are valid until the
// next call.
struct StreamedAtom {
    std::string_view residue_name;
    int seqnum = 0;
    char icode = ' ';
    std::string_view segment;  // PDB columns 73-76: part of what tells residues apart
    std::string_view name;
    char altloc = '\0';
    std::string_view element;  // as the file spells it; empty: `el`
    gemmi::El el = gemmi::El::X;
    double x = 0, y = 0, z = 0;
    // For a sink that reads coordinates itself: x, y and z are then unset,
    // and given as the file spells them.
    bool coordinates_unread = false;
    std::array<std::string_view, 3> coordinate_texts;
};

class AtomSink {
public:
    // Adds a model without chains, as a PDB file's MODEL record opens one.
    virtual void add_model(std::string_view model) = 0;
    virtual bool has_models() const = 0;
    // Starts a new chain of the given model; a model's chains come together.
    virtual void start_chain(std::string_view model, std::string_view chain) = 0;
    // Adds an atom to the current chain.
    virtual void add(const StreamedAtom& atom) = 0;
    // Whether a reader of mmCIF may leave an atom's coordinates unread, for
    // the sink to read them as the reader would, and to decline the file
    // the same way when one is not a plain number.
    virtual bool reads_coordinates() const { return false; }

protected:
    AtomSink() = default;
    AtomSink(const AtomSink&) = default;
    AtomSink& operator=(const AtomSink&) = default;
    ~AtomSink() = default;
};

}  // namespace phipsi
