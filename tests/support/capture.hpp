// Test support: in-memory console, answers and output for in-process runs.
#pragma once
#include <string>
#include <string_view>

#include "driver/textout.hpp"

namespace phipsi::test {

// Sends everything written to o into text for the life of the object.
struct Sink {
    explicit Sink(Out& o);
    ~Sink();
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    const std::string& str();  // flushes, then returns all written so far
    Out& out;
    std::string text;
};

// Console answers from memory, console output captured, for the life of the object.
struct Console {
    explicit Console(std::string answers);
    std::string answers;
    Sink sink;
    const std::string& str() { return sink.str(); }
};

struct Result {
    int status;
    std::string console, errors, output;
};

// A whole run in this process, reading pdb as the coordinate file (whatever
// name the answers give) and keeping the output file in memory.
Result runwith(std::string_view answers, std::string_view pdb);

// The text of a file in tests/data.
std::string datafile(const std::string& name);

// A standard ATOM record (80 columns) for the given items.
std::string atomline(const char* name, const char* resname, char chain, int resno, float x,
                     float y, float z);

}  // namespace phipsi::test
