/*
 * Runs the dialogue in this process with its console and error text collected in strings, and
 * formats ATOM records for input.
 */
#include "support/capture.hpp"

#include "dialogue/run_dialogue.hpp"

#include <cstdio>

namespace phipsi::test {

Result run_in_memory(std::string_view answers, std::string_view pdb)
{
    Result r{};
    ConsoleInput in(answers);
    {
        // Both write into r's strings, so the block ends their lifetimes before r is returned.
        Out console(r.console), errors(r.errors);
        DialogueSetup s{in, console, errors};
        s.coordinates = &pdb;
        s.report = &r.output;
        r.status = run_dialogue(s);
    }
    return r;
}

Result run_on_files(std::string_view answers)
{
    Result r{};
    ConsoleInput in(answers);
    {
        Out console(r.console), errors(r.errors);
        r.status = run_dialogue({in, console, errors});
    }
    return r;
}

std::string atom_line(const char* name, const char* resname, char chain, int resno, float x, float y, float z)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "ATOM  %5d %-4s %3s %c%4d    %8.3f%8.3f%8.3f  1.00  0.00", 1, name,
                  resname, chain, resno, x, y, z);
    std::string s(buf);
    // The fields above fill 66 columns, so 14 blanks follow; an overlong field shifts the rest.
    s.resize(80, ' ');
    return s + "\n";
}

}  // namespace phipsi::test
