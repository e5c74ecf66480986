// Console answers: one input line each, first 80 characters kept, blank-padded.
#pragma once
#include <cstddef>
#include <string_view>

namespace phipsi {

struct In {
    int fd = 0;
    const char* mem = nullptr;  // in-memory answers (tests, fuzzing)
    std::size_t memlen = 0;
    std::size_t pos = 0, end = 0;
    bool eof = false;
    bool skiplf = false;        // the last answer ended at a CR
    char buf[1 << 12];
};

extern In conin;

// Points the console input at a descriptor, or at bytes held in memory.
void setinput(int fd);
void setinput(std::string_view bytes);

// Flushes the console, then reads one answer into ans[0..79]. An answer ends
// at LF, CR or CR LF; a last line without a line end still counts. At the end
// of the input (not one character left) the run ends with a fatal error.
void answer(char ans[80]);

}  // namespace phipsi
