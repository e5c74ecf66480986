// The coordinate file as a stream of 80-column lines, read in large blocks in
// one pass. A line of any length is skipped to its end without being held.
#pragma once
#include <cstddef>
#include <string_view>

namespace phipsi {

struct PdbSource {
    int fd = -1;
    const char* mem = nullptr;  // in-memory contents (tests, fuzzing)
    std::size_t memlen = 0;
    std::size_t pos = 0, end = 0;
    bool done = false;  // end of file or read error seen: stays so
    char line[80];      // a line assembled here when it cannot be read in place
    unsigned char buf[1 << 16];
};

extern PdbSource pdbin;

// Opens the named file for reading. Returns 0, or the errno that explains the
// failure (a directory gives EISDIR).
int openpdb(const char* path);
void openpdb(std::string_view bytes);  // reads these bytes instead of a file
void rewindpdb();
void closepdb();

// Next line as exactly 80 characters, blank-filled, the line end (LF, or CR
// LF, or a CR that is the file's last byte) removed. false at the end of the
// data: end of file or a read error.
bool nextline(char line[80]);

// The same line without a copy: its 80 characters, valid until the next call
// of either function, or nullptr at the end of the data.
const char* nextline();

}  // namespace phipsi
