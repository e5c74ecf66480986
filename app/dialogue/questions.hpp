// The questions of the dialogue, in the order it asks them. Each writes its
// prompt, takes the answer and turns it into a value by the same rules the
// command line uses; none of them does any other work.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "dialogue/console_input.hpp"
#include "plot/plot_choices.hpp"
#include "report/report_choices.hpp"
#include "residues/residue_range.hpp"
#include "text/out.hpp"

namespace phipsi {

// Where the questions are asked: the console's output, and its answers.
struct Console {
    Out& out;
    ConsoleInput& in;
    // Flushes the console so that the prompt shows, then reads an answer.
    Answer answer();
};

void write_banner(Out& out);

// The coordinate file's name: the answer without its trailing blanks. A name
// longer than 80 characters is a fatal error: it cannot be kept whole.
std::string ask_coordinate_file(Console& c);
int32_t ask_chain(Console& c);
std::optional<ResidueRange> ask_residue_range(Console& c);
bool ask_output_to_file(Console& c);
Title ask_title(Console& c);
bool ask_table(Console& c);
PlotChoices ask_plot(Console& c);
void ask_pause(Console& c);

}  // namespace phipsi
