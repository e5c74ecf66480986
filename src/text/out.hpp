// Every byte the program writes goes through an Out: a buffered sink that
// ends lines with CR LF. It writes to a descriptor, appends to a string
// (tests, fuzzing, the command line's captures) or discards what it gets.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "text/fatal_error.hpp"

namespace phipsi {

class Out {
public:
    // Discards everything.
    Out();
    // Appends to text.
    explicit Out(std::string& text);
    // Writes to the descriptor fd. what names the destination in a failure
    // report ("the output file"), name is quoted after it. When fatal, the
    // first failed write throws FatalError; later ones are dropped quietly.
    Out(int fd, std::string what, std::string name = {}, bool fatal = false);
    ~Out();
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;

    void put(std::string_view s);
    void put(char c);
    void put_repeated(char c, long long n);  // none when n <= 0
    void end_line();                         // CR LF
    void put_line(std::string_view s);       // s, then CR LF

    // Writes what is buffered. false once the destination has refused bytes.
    bool flush();
    // Flushes and closes the descriptor (if any); false when a write or the
    // close failed. Never throws: the caller reports failure().
    bool close();
    bool failed() const { return failed_; }
    // The errno of the failure (EPIPE: the reader went away); 0 before one.
    int error() const { return error_; }
    // The report of a failed write: "cannot write <what> (<reason>)", name.
    FatalError failure() const;

private:
    int fd_ = -1;
    std::string* text_ = nullptr;
    std::string what_, name_;
    bool fatal_ = false;
    bool failed_ = false;
    int error_ = 0;
    std::size_t len_ = 0;
    std::unique_ptr<char[]> buf_;
};

}  // namespace phipsi
