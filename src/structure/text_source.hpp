// The bytes of a structure file, plain or gzip-compressed (told apart by
// content, through zlib's transparent reading), delivered in pieces so that
// a PDB file is never held whole in memory. Offers the line interface gemmi's
// PDB reader expects (gets, getc).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace phipsi {

class TextSource {
public:
    // "-" is standard input. Throws ReadError.
    explicit TextSource(const std::string& path);
    // Text already in memory, already decompressed.
    struct InMemory {
        std::string text;
    };
    explicit TextSource(InMemory memory);
    ~TextSource();
    TextSource(const TextSource&) = delete;
    TextSource& operator=(const TextSource&) = delete;

    // The first bytes (up to n, fewer at the end of the data), unconsumed.
    std::string_view peek(std::size_t n);
    // fgets semantics: at most size-1 bytes, up to and including a newline.
    char* gets(char* line, int size);
    int getc();
    // Everything not yet consumed. With a longest line, a longer line is a
    // ReadError as soon as it is seen, so that a file of one endless line
    // costs no more memory than the limit.
    std::string read_rest(std::size_t longest_line = 0);

private:
    // Reads more data after the unconsumed bytes; false at the end.
    bool fill();
    // Turns zlib's state after a read of n bytes into an error or the end.
    void check(int n);

    void* gz_ = nullptr;
    // What the whole text is likely to hold, 0 when unknown: a plain file's
    // size, or the size a gzip file's trailer states (modulo 2^32).
    std::size_t file_size_ = 0, gzip_size_ = 0;
    std::vector<char> buf_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
};

}  // namespace phipsi
