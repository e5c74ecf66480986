// The coordinate file as a stream of 80-column lines, read in large blocks in
// one pass. A line of any length is skipped to its end without being held.
// A gzip-compressed file is read as the text inside it.
#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

namespace phipsi {

class PdbSource {
public:
    // Reads these bytes as they are (no decompression); they must outlive
    // the source.
    explicit PdbSource(std::string_view bytes);
    // Opens the named file. On failure returns nullptr and sets error to the
    // errno that explains it (a directory gives EISDIR).
    static std::unique_ptr<PdbSource> open(const char* path, int& error);
    // Reads the descriptor (standard input for a front end); takes it over.
    // nullptr for a descriptor below 0 or one zlib cannot take.
    static std::unique_ptr<PdbSource> adopt(int fd);
    ~PdbSource();
    PdbSource(const PdbSource&) = delete;
    PdbSource& operator=(const PdbSource&) = delete;

    // The next line as exactly 80 characters, blank-filled, its line end (LF,
    // or CR LF, or a CR that is the data's last byte) removed; valid until
    // the next call. nullptr at the end of the data: end of file, a read
    // error, or a damaged compressed stream.
    const char* next_line();

    // Whether the lines so far look like PDBx/mmCIF: the first non-blank line
    // starts a data block (data_), or some line is an _atom_site. item.
    bool looks_like_mmcif() const { return mmcif_; }

private:
    PdbSource();
    bool fill(const unsigned char*& data, std::size_t& avail);
    [[gnu::always_inline]] const char* in_place();
    [[gnu::noinline]] const char* assembled_line();
    [[gnu::always_inline]] const char* noted(const char* line);

    void* gz_ = nullptr;  // the zlib stream of a compressed file or a pipe
    int fd_ = -1;         // a plain file, read directly
    const char* mem_ = nullptr;
    std::size_t memlen_ = 0;
    std::size_t pos_ = 0, end_ = 0;
    bool done_ = false;  // end of data seen: stays so
    bool first_seen_ = false, mmcif_ = false;
    char line_[80];  // a line assembled here when it cannot be read in place
    struct Block;
    std::unique_ptr<Block> buf_;
};

}  // namespace phipsi
