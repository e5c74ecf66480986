#include "cli/command_line.hpp"
#include "dialogue/run_dialogue.hpp"

#ifdef PHIPSI_MIMALLOC
#include <mimalloc.h>
#endif

// Without arguments the program is the dialogue; with them, the command line.
int main(int argc, char** argv)
{
    if (argc > 1) {
#ifdef PHIPSI_MIMALLOC
        mi_option_enable(mi_option_large_os_pages);
#endif
        return phipsi::cli::run_command_line(argc, argv);
    }
    return phipsi::run_dialogue_on_standard_streams();
}
