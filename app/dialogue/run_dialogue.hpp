// One whole run of the dialogue: the questions in their order, each part of
// the work as soon as its answers are in, and the one place where a fatal
// error is caught and reported.
#pragma once
#include <string>
#include <string_view>

#include "dialogue/console_input.hpp"
#include "text/out.hpp"

namespace phipsi {

// Where one run reads and writes. Tests and the fuzzers hold the coordinate
// file and the report file in memory; otherwise they are real files.
struct DialogueSetup {
    ConsoleInput& input;
    Out& console;  // a failed write to it is fatal
    Out& errors;
    const std::string_view* coordinates = nullptr;  // read instead of the named file
    std::string* report = nullptr;                  // receives the report file instead of creating it
};

// Returns the exit status: 0, or 2 after a fatal error (reported on errors).
int run_dialogue(const DialogueSetup& setup);

// The dialogue on the process's standard streams and real files.
int run_dialogue_on_standard_streams();

}  // namespace phipsi
