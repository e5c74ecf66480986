// Every byte the program writes goes through an Out: a buffered sink that
// ends lines with CR LF and formats the fixed-width fields of the reports.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace phipsi {

struct Out {
    int fd = -1;                 // destination descriptor, or -1
    std::string* mem = nullptr;  // in-memory destination (tests, fuzzing)
    bool failed = false;         // a write to fd failed
    int error = 0;               // errno of that failure, for the report
    std::string name;            // the file's name, for the report
    bool fatalonfail = false;    // a failed write ends the run (the output file)
    std::size_t len = 0;
    char buf[1 << 16];
};

extern Out con;      // the console: prompts, messages, console output
extern Out outfile;  // the output file, when one is open
extern Out errs;     // the standard error stream, for fatal-error reports

void put(Out& o, std::string_view s);
void put(Out& o, char c);
void putn(Out& o, char c, long long n);   // c repeated n times (none when n <= 0)
void eol(Out& o);                         // CR LF
void line(Out& o, std::string_view s);    // s, then CR LF
void putint(Out& o, long long v, int w);  // right-justified; w asterisks when too wide
// Fixed point, w wide, d decimals, rounded half away from zero on the exact
// value; "0" before the point only when there is room; a negative value that
// rounds to zero keeps its minus sign; w asterisks when it does not fit.
void putfix(Out& o, double v, int w, int d);
void puttext4(Out& o, int32_t packed);    // the 4 bytes of |packed|, lowest first

// Writes what is buffered. Returns false when the destination refused it.
bool flush(Out& o);

// The reason of a failed write, for the fatal-error report.
std::string writefailure(const Out& o);

// Formats into a caller's buffer; returns the field width w.
int fmtfix(char* dst, double v, int w, int d);
int fmtint(char* dst, long long v, int w);

}  // namespace phipsi
