// Console answers: one input line each, the first 80 characters kept,
// blank-padded.
#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

namespace phipsi {

struct Answer {
    std::array<char, 80> text;  // the first 80 characters, blank-padded
    bool longer = false;        // a character other than a blank beyond column 80
    char first() const { return text[0]; }
};

class ConsoleInput {
public:
    // Reads the descriptor (standard input).
    explicit ConsoleInput(int fd);
    // Reads these bytes, which must outlive the input (tests, fuzzing).
    explicit ConsoleInput(std::string_view bytes);

    // The next answer. An answer ends at LF, CR or CR LF; a last line without
    // a line end still counts. At the end of the input (not one character
    // left) throws FatalError.
    Answer read();

private:
    int peek();

    int fd_ = -1;
    std::string_view mem_;
    bool from_memory_ = false;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    bool skip_lf_ = false;  // the last answer ended at a CR
    std::unique_ptr<char[]> buf_;
};

}  // namespace phipsi
