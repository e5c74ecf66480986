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
        // A worker thread's first segment committed at once, on large
        // pages like the rest: committed on demand, its 4 kB pages faulted
        // in one by one, and -j 2 spent a tenth of its time in those faults.
        mi_option_set(mi_option_eager_commit_delay, 0);
#endif
        return phipsi::cli::run_command_line(argc, argv);
    }
    return phipsi::run_dialogue_on_standard_streams();
}
