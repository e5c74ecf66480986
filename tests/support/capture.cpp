#include "support/capture.hpp"

#include "driver/console.hpp"
#include "driver/driver.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace phipsi::test {

Sink::Sink(Out& o) : out(o)
{
    out.len = 0;
    out.failed = false;
    out.mem = &text;
}

Sink::~Sink()
{
    out.len = 0;
    out.mem = nullptr;
}

const std::string& Sink::str()
{
    flush(out);
    return text;
}

Console::Console(std::string a) : answers(std::move(a)), sink(con) { setinput(answers); }

Result runwith(std::string_view answers, std::string_view pdb)
{
    Result r{};
    Setup s;
    s.answers = &answers;
    s.console = &r.console;
    s.errors = &r.errors;
    s.pdbbytes = &pdb;
    s.outbytes = &r.output;
    r.status = run(s);
    return r;
}

std::string datafile(const std::string& name)
{
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string atomline(const char* name, const char* resname, char chain, int resno, float x,
                     float y, float z)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "ATOM  %5d %-4s %3s %c%4d    %8.3f%8.3f%8.3f  1.00  0.00",
                  1, name, resname, chain, resno, x, y, z);
    std::string s(buf);
    s.resize(80, ' ');
    return s + "\n";
}

}  // namespace phipsi::test
