#include "dialogue/run_dialogue.hpp"

int main(int argc, char** argv)
{
    if (argc == 1) return phipsi::run_dialogue_on_standard_streams();
    // The command line front end takes the arguments here; until it does,
    // they are ignored as they always were.
    (void)argv;
    return phipsi::run_dialogue_on_standard_streams();
}
