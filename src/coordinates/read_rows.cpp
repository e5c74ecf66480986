/*
 * Chooses between the fast reader and gemmi for one path. Both fast entry points make the same two
 * checks, one before the fast reader is called and one on its outcome, so an empty result tells
 * the caller to go on to gemmi, while a refusal under `fast` leaves as a ReadError. read_rows
 * makes the fast attempt first and falls through to read_backbone when that yields nothing.
 */
#include "coordinates/read_rows.hpp"

#include <exception>

#include "coordinates/fast_structure.hpp"
#include "structure/read_error.hpp"

namespace phipsi {

namespace {

// Whether the fast reader is to try the file.
bool fast_tries(const std::string& path, Reader reader)
{
    if (reader == Reader::gemmi) return false;
    if (path == "-") {
        if (reader == Reader::fast)
            throw ReadError("the fast reader declines it: standard input cannot be read twice");
        return false;
    }
    return true;
}

// Whether the fast reader read the file; a file it declines is an error
// under `fast`.
bool fast_read_it(const FastOutcome& fast, Reader reader)
{
    // Success is judged by `structure` alone, also for the streaming call, whose chains went to
    // the sink.
    if (fast.structure) return true;
    if (reader == Reader::fast) throw ReadError("the fast reader declines it: " + fast.declined);
    return false;
}

}  // namespace

std::optional<FastReading> fast_read(const std::string& path, Reader reader, ReadAs names)
{
    if (!fast_tries(path, reader)) return std::nullopt;
    FastOutcome fast = fast_structure(path, names);
    if (!fast_read_it(fast, reader)) return std::nullopt;
    return FastReading{std::move(*fast.structure), fast.facts};
}

std::optional<PdbFacts> fast_stream(const std::string& path, Reader reader, ChainSink& sink, ReadAs names,
                                    std::size_t ahead_from)
{
    if (!fast_tries(path, reader)) return std::nullopt;
    const FastOutcome fast = fast_stream(path, names, sink, ahead_from);
    if (!fast_read_it(fast, reader)) return std::nullopt;
    return fast.facts;
}

BackboneFile read_rows(const std::string& path, const Selection& selection, Reader reader)
{
    // The ReadError raised under `fast` becomes the error text here, as does an exception from
    // backbone_of.
    try {
        if (std::optional<FastReading> fast = fast_read(path, reader))
            return backbone_of(fast->structure, selection, fast->facts);
    } catch (const std::exception& e) {
        BackboneFile out;
        out.error = e.what();
        return out;
    }
    return read_backbone(path, selection);
}

}  // namespace phipsi
