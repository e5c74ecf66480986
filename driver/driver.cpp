/*
 * Conducts one run from the questions at the console to the printed report. run resets the shared
 * state, points the sinks and the input at what the Setup names, and calls driver, which asks the
 * questions, has assemble read the residues and hands the chosen sink to angletable and ramada. A
 * RunEnd thrown on the way lands in run, so the coordinate source and the output file are closed
 * there on normal and early ends alike. The state is global, so runs must not overlap.
 */
#include "driver/driver.hpp"

#include "driver/alan.hpp"
#include "driver/blocks.hpp"
#include "driver/console.hpp"
#include "driver/entry.hpp"
#include "driver/numtext.hpp"
#include "driver/runend.hpp"
#include "driver/textout.hpp"
#include "geometry/assemble.hpp"
#include "geometry/pdbsource.hpp"
#include "plot/ramada.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace phipsi {

namespace {

// Borrowed from run's caller and set only while run executes; opencoordinates and createoutput
// dereference it without a check.
const Setup* current = nullptr;

void banner()
{
    eol(con);
    eol(con);
    putn(con, ' ', 9);
    putn(con, '+', 34);
    eol(con);
    line(con, "          R A M A C H A N D R A N  P L O T");
    line(con, "             O N  L I N E  P R I N T E R");
    putn(con, ' ', 9);
    putn(con, '+', 34);
    eol(con);
    line(con, "               r47 version 18-JAN-2002");
}

// The answer with its trailing blanks removed.
std::string_view trimmed(const char* text, int len)
{
    while (len > 0 && text[len - 1] == ' ') --len;
    return {text, static_cast<std::size_t>(len)};
}

void opencoordinates(std::string_view name)
{
    if (current->pdbbytes) {
        openpdb(*current->pdbbytes);
        return;
    }
    if (name.empty()) fatal("no coordinate file was named");
    if (name.find('\0') != std::string_view::npos)
        fatal("cannot open the coordinate file (the name holds a NUL byte)", name);
    // name is a view into a blank-padded buffer without a terminating NUL, so opening by C string
    // needs a copy.
    std::string path(name);
    int e = openpdb(path.c_str());
    if (e != 0) {
        std::string reason = "cannot open the coordinate file (";
        reason += std::strerror(e);
        reason += ")";
        fatal(reason, name);
    }
}

void createoutput(const std::string& name)
{
    outfile.len = 0;
    outfile.failed = false;
    outfile.error = 0;
    outfile.name = name;
    // From here on a failed flush of this file throws through fatal instead of returning false.
    outfile.fatalonfail = true;
    if (current->outbytes) {
        outfile.mem = current->outbytes;
        outfile.mem->clear();
        return;
    }
    int fd = -1;
    if (name.find('\0') == std::string::npos) {
        do fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
    } else {
        errno = EINVAL;
    }
    if (fd < 0) {
        outfile.fatalonfail = false;
        std::string reason = "cannot create the output file (";
        reason += std::strerror(errno);
        reason += ")";
        fatal(reason, name);
    }
    outfile.fd = fd;
}

// Flushes and closes the output file; false when any write or the close failed.
bool closeoutput()
{
    if (!outfile.mem && outfile.fd < 0) return true;
    // With this still set, a failing flush would throw and skip the close below.
    outfile.fatalonfail = false;
    bool ok = flush(outfile);
    if (outfile.fd >= 0 && ::close(outfile.fd) != 0 && ok) {
        outfile.error = errno;
        ok = false;
    }
    outfile.fd = -1;
    outfile.mem = nullptr;
    return ok && !outfile.failed;
}

void header(const std::string& outname)
{
    line(outfile, " N O N - G R A P H I C A L   R A M A C H A N D R A N   P L O T     v.18-JAN-2002");
    put(outfile, " > Outout file is ");
    line(outfile, outname);
    char date[41];
    std::memset(date, ' ', 40);
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    char text[256];
    std::size_t n = 0;
    if (localtime_r(&now, &tm)) n = std::strftime(text, sizeof text, "%c", &tm);
    // When the local time is unavailable n is 0 and the date stays 40 blanks; a longer text is cut
    // at 40.
    std::memcpy(date, text, std::min<std::size_t>(n, 40));
    put(outfile, " > DATE ");
    line(outfile, std::string_view(date, 40));
    line(outfile, " > Use mono-space font to print");
    eol(outfile);
    eol(outfile);
}

void angletable(Out& iout)
{
    eol(iout);
    line(iout, "   List of all torsional angles:");
    eol(iout);
    putentryheader(iout);
    eol(iout);
    eol(iout);
    for (int k = 1; k <= atom.nuse; ++k) {
        putentry(iout, k);
        // Seven entries end lines after 5 and 7; ten end them after 5 and 10, without an extra
        // blank line.
        if (k % 5 == 0 || k == atom.nuse) eol(iout);
    }
    if (atom.nuse == 0) eol(iout);
    eol(iout);
    put(iout, "   *The degree of 1000 and 2000 means the error of ");
    line(iout, "distance and lack of main chain atom, respectively.");
    putn(iout, ' ', 4);
    put(iout, "The ");
    line(iout, "first and last residues are not included to the calculation");
    eol(iout);
    eol(iout);
}

}  // namespace

void driver()
{
    char filename[80];
    char ans[80];
    float val[10];
    int32_t nval;

    banner();

    eol(con);
    eol(con);
    put(con, " > Input PDB file: ");
    answer(filename);
    std::string_view name = trimmed(filename, 80);
    opencoordinates(name);

    put(con, " > Chain id (number) to plot? [CR=all]: ");
    answer(ans);
    alan(val, nval, 1, 80, ans);
    cell.ichain = rounded(val[0]);

    put(con, " > Residue number to plot? start & end [CR=all]: ");
    answer(ans);
    alan(val, nval, 1, 80, ans);
    cell.ifirst = rounded(val[0]);
    // alan zeroes val first, so an empty answer gives 0 and 0, and a lone 12 gives 12 and 0; with
    // ilast 0 no range applies.
    cell.ilast = rounded(val[1]);

    rewindpdb();
    int32_t natoms, nslots, nknown;
    assemble(natoms, nslots, nknown);
    closepdb();

    eol(con);
    put(con, "\t\tRead ");
    putint(con, natoms, 5);
    line(con, " atoms");
    put(con, "\t\t     ");
    putint(con, nslots, 5);
    line(con, " residues");
    eol(con);
    put(con, "\t\t Use ");
    putint(con, nknown, 5);
    line(con, " residues");
    atom.nres = nslots;
    atom.nuse = nknown;

    // This must run once only: a second pass would take the packed text for a number of 10000 or
    // more and turn it into asterisks. It runs to nres, not nuse, so slots after the last
    // recognised name are converted too.
    for (int k = 1; k <= atom.nres; ++k) atom.resnum[k] = numtext(atom.resnum[k]);

    eol(con);
    put(con, " > Output to file? [*Yes/No]: ");
    answer(ans);
    Out* iout = &con;
    // Only a leading n or N declines; an empty answer, all blanks, creates the file.
    if (ans[0] != 'n' && ans[0] != 'N') {
        std::string outname(name);
        outname += ".DHPL.txt";
        createoutput(outname);
        iout = &outfile;
        eol(con);
        put(con, " >> Outout file is ");
        line(con, outname);
        header(outname);
    }

    eol(con);
    put(con, " > Any title/comment: ");
    answer(cell.title);

    put(con, " > Do you need table of phi-psi? [Yes or No*]: ");
    answer(ans);
    if (ans[0] == 'Y' || ans[0] == 'y') angletable(*iout);

    ramada(*iout);

    eol(con);
    eol(con);
    put(con, " >> OK? ");
    // name is a view of this buffer, so it can be overwritten only now that name is no longer
    // needed.
    answer(filename);
}

int run(const Setup& setup)
{
    current = &setup;
    resetblocks();
    resetplot();
    closepdb();
    for (Out* o : {&con, &errs, &outfile}) {
        // The sinks are global, so text left over from an earlier run must be dropped.
        o->len = 0;
        o->failed = false;
        o->fatalonfail = false;
    }
    con.fd = 1;
    con.mem = setup.console;
    errs.fd = 2;
    errs.mem = setup.errors;
    outfile.fd = -1;
    outfile.mem = nullptr;
    if (setup.answers)
        setinput(*setup.answers);
    else
        setinput(setup.infd);

    int status = 0;
    try {
        driver();
    } catch (const RunEnd& e) {
        status = e.status;
    }
    closepdb();
    // A write that failed earlier has already been reported and ended the run.
    if (!closeoutput() && status != 2) {
        try {
            // fatal throws here outside the first try, so it needs its own catch; otherwise RunEnd
            // would leave run before the console is flushed.
            fatal(writefailure(outfile), outfile.name);
        } catch (const RunEnd& e) {
            status = e.status;
        }
    }
    flush(con);
    flush(errs);
    current = nullptr;
    return status;
}

}  // namespace phipsi
