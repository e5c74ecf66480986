// Runs that end early: killed with SIGINT or SIGTERM at a seeded series of
// moments, or writing onto a full disk. Whatever the moment, each output
// holds its complete previous content or the complete new one, never a
// fragment, and no temporary file is left beside it.
#include "support/files.hpp"
#include "support/shell_run.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace phipsi {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string data = TEST_DATA_DIR "/";

struct Ended {
    int status = -1;           // exit status, or 128 + the signal that killed it
    bool by_handling = false;  // exited with 128 + signal itself, rather than killed before it could
};

// Runs the program in dir with args; after `after`, sends sig (0: none).
// file_limit, when not 0, caps the size of any file it writes (a full disk
// for a file written through write(2): EFBIG instead of ENOSPC).
Ended run(const std::string& dir, const std::vector<std::string>& args, int sig = 0,
          std::chrono::microseconds after = {}, rlim_t file_limit = 0)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (file_limit) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{file_limit, file_limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(PHIPSIPLOT)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(PHIPSIPLOT, argv.data());
        ::_exit(127);
    }
    if (sig) {
        std::this_thread::sleep_for(after);
        ::kill(pid, sig);
    }
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    if (WIFSIGNALED(raw)) return {128 + WTERMSIG(raw), false};
    return {WEXITSTATUS(raw), sig && WEXITSTATUS(raw) == 128 + sig};
}

std::set<std::string> names_in(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// A survey of many entries: 60 names of one entry, each its own figure.
class Interrupted : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::copy_file(data + "1hpv.pdb", tmp / "1hpv.pdb");
        std::string list;
        for (int i = 0; i < 60; ++i) {
            // Appended, not "e" + ...: g++ 12 warns falsely of overlapping copies there.
            std::string name = std::to_string(i);
            name.insert(0, 1, 'e');
            name += ".pdb";
            fs::create_symlink("1hpv.pdb", tmp / name);
            inputs.push_back(name);
            list += name + "\n";
        }
        test::write_file(tmp / "list.txt", list);
        test::write_file(tmp / "few.txt", "e0.pdb\ne1.pdb\n");
        fs::create_directory(tmp / "figs");
        fs::create_directory(tmp / "reference");
        // The previous result in place: a complete table of two entries.
        ASSERT_EQ(run(tmp.path, {"--format", "tsv", "--files-from", "few.txt", "-o", "out.tsv"}).status, 0);
        previous = test::read_file(tmp / "out.tsv");
        // The complete new result, and how long it takes.
        const auto start = Clock::now();
        ASSERT_EQ(run(tmp.path, {"--format", "tsv", "-j", "2", "--files-from", "list.txt", "-o", "new.tsv",
                                 "--svg-dir", "reference"})
                      .status,
                  0);
        whole_run = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
        complete = test::read_file(tmp / "new.tsv");
        ASSERT_NE(previous, complete);
        ASSERT_EQ(names_in(tmp.path / "reference").size(), inputs.size());
        folder = names_in(tmp.path);
    }

    // Every output whole: the table previous or complete, each figure there
    // equal to its reference, nothing else in either folder.
    void check_outputs(const std::string& when)
    {
        SCOPED_TRACE(when);
        const std::string out = test::read_file(tmp / "out.tsv");
        EXPECT_TRUE(out == previous || out == complete) << out.size() << " bytes";
        EXPECT_EQ(names_in(tmp.path), folder);
        for (const std::string& name : names_in(tmp.path / "figs")) {
            EXPECT_TRUE(fs::exists(tmp.path / "reference" / name)) << name;
            EXPECT_EQ(test::read_file(tmp / ("figs/" + name)), test::read_file(tmp / ("reference/" + name)))
                << name;
        }
    }

    test::TempDir tmp;
    std::vector<std::string> inputs;
    std::string previous, complete;
    std::chrono::microseconds whole_run{};
    std::set<std::string> folder;
};

TEST_F(Interrupted, KilledAtAnyMomentLeavesWholeFilesOrNone)
{
    std::mt19937 moments(25);
    for (const int sig : {SIGINT, SIGTERM}) {
        int handled = 0;
        for (int i = 0; i < 6; ++i) {
            test::write_file(tmp / "out.tsv", previous);
            std::uniform_int_distribution<long> at(0, whole_run.count() * 9 / 10);
            const std::chrono::microseconds after(at(moments));
            const Ended e = run(tmp.path,
                                {"--format", "tsv", "-j", "2", "--files-from", "list.txt", "-o", "out.tsv",
                                 "--svg-dir", "figs"},
                                sig, after);
            const std::string when = std::string(sig == SIGINT ? "SIGINT" : "SIGTERM") + " after " +
                                     std::to_string(after.count()) + " us";
            EXPECT_TRUE(e.status == 0 || e.status == 128 + sig) << when << ": status " << e.status;
            if (e.status == 0) {
                EXPECT_EQ(test::read_file(tmp / "out.tsv"), complete) << when;
            }
            check_outputs(when);
            handled += e.by_handling;
        }
        // The moments fall while the run is at work, not only before it
        // starts watching or after it ends.
        EXPECT_GT(handled, 0) << "signal " << sig;
    }
}

// A disk that fills while the table or the figure is written: the run says
// so, and the files in place keep their previous content. A small tmpfs
// where this test may mount one; otherwise a cap on file sizes, which fails
// the same write(2) calls with EFBIG.
TEST_F(Interrupted, FullDiskKeepsThePreviousFiles)
{
    const fs::path disk = tmp.path / "disk";
    fs::create_directory(disk);
    const bool mounted = ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") == 0;
    const rlim_t limit = mounted ? 0 : 16 * 1024;
    struct Unmount {
        const fs::path& at;
        bool on;
        ~Unmount()
        {
            if (on) ::umount(at.c_str());
        }
    } unmount{disk, mounted};

    test::write_file((disk / "out.tsv").string(), previous);
    test::write_file((disk / "one.svg").string(), "<svg/>\n");
    test::write_file((disk / "report.txt").string(), "an earlier report\n");
    const std::set<std::string> before = names_in(disk);
    const std::vector<std::vector<std::string>> runs = {
        {"--format", "tsv", "--files-from", "list.txt", "-o", "disk/out.tsv"},
        {"--format", "tsv", "--svg", "disk/one.svg", "--no-header", "1hpv.pdb"},
        {"--format", "report", "--table", "--columns", "250", "--rows", "400", "-o", "disk/report.txt",
         "1hpv.pdb"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(run(tmp.path, args, 0, {}, limit).status, 2);
        EXPECT_EQ(names_in(disk), before);
        EXPECT_EQ(test::read_file((disk / "out.tsv").string()), previous);
        EXPECT_EQ(test::read_file((disk / "one.svg").string()), "<svg/>\n");
        EXPECT_EQ(test::read_file((disk / "report.txt").string()), "an earlier report\n");
    }
}

}  // namespace
}  // namespace phipsi
