// SPDX-License-Identifier: GPL-3.0-or-later
// ostrel-report on whatever a user may point it at: files that are not logs, files that are not
// files, odd bytes and huge inputs. Each run must end in its message or its table within a time
// and memory bound, and must leave the file as it was. Inputs are made at test time in the
// build folder and removed afterwards.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/logs.h"
#include "support/param_name.h"
#include "support/random.h"
#include "support/run_program.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::CrLfLog;
using testing::ProgramLimits;
using testing::ProgramResult;
using testing::RunProgram;

constexpr std::size_t kMiB = 1024 * 1024;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

// Bytes from a seeded sequence, so that the "random" file is the same on every run.
std::string RandomBytes(std::size_t size, std::uint64_t seed, bool withCarriageReturns) {
    std::string bytes;
    bytes.reserve(size);
    testing::Random random(seed);
    while (bytes.size() < size) {
        const auto byte = static_cast<char>(random.Next() >> 56);
        if (!withCarriageReturns && byte == '\r') continue;
        bytes += byte;
    }
    return bytes;
}

// 200 MiB without a single CR or LF: one obituary after another, and at the very end a suicide
// that names nobody known, which shows whether the tally saw the line to its end.
void WriteNoLineEnds(const fs::path& path) {
    const std::string unit = "Alice was mortally wounded by Bob's shrapnel. ";
    const std::string tail = "Carl cratered.";
    std::string chunk;
    while (chunk.size() + unit.size() <= kMiB) chunk += unit;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    std::size_t written = 0;
    const std::size_t total = 200 * kMiB;
    while (written + chunk.size() + tail.size() <= total) {
        file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        written += chunk.size();
    }
    const std::string fill(total - written - tail.size(), ' ');
    file << fill << tail;
    ASSERT_TRUE(file.good());
}

// A frag line of exactly 10 MiB between two names. The killer's name stands at position
// 10 * 2^20, a multiple of 256 and of 65536, where a position cut to 8 or 16 bits reads as 0.
void WriteLongLine(const fs::path& path) {
    std::string line = "Bob";
    line.append(10 * kMiB - 1 - line.size(), 'z');
    line += "Alice";
    WriteFile(path,
              CrLfLog({"Alice entered the game", "Bob entered the game", line, "Bob cratered."}));
}

// Alice frags Bob 100,000 times, more than any 16-bit counter holds; Bob frags her three times
// in between, and she kills herself twice.
void WriteManyFrags(const fs::path& path) {
    std::string text = CrLfLog({"Alice entered the game", "Bob entered the game"});
    for (int i = 1; i <= 100000; ++i) {
        text += "Bob was mortally wounded by Alice's shrapnel\r\n";
        if (i % 40000 == 0) text += "Alice was minced by Bob's rocket\r\n";
    }
    text += CrLfLog({"Alice was minced by Bob's rocket", "Alice cratered.", "Alice cratered."});
    WriteFile(path, text);
}

struct BadInputCase {
    std::string name;
    std::function<void(const fs::path& log)> make;  // makes x.log in the case's folder
    int exitCode;
    std::string out;  // exact standard output
    std::string err;  // exact standard error
    ProgramLimits limits = {30s, 128};
    friend void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<BadInputCase> BadInputCases() {
    return {
        {"MissingFile", [](const fs::path&) {}, 1, "",
         "ostrel-report: Cannot read the file \"x.log\": No such file or directory.\n"},
        {"Folder", [](const fs::path& log) { fs::create_directory(log); }, 1, "",
         "ostrel-report: Cannot read the file \"x.log\": it is a folder.\n"},
        // Nobody ever writes to the FIFO: opening it for reading would wait forever.
        {"Fifo",
         [](const fs::path& log) { ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); },
         1,
         "",
         "ostrel-report: Cannot read the file \"x.log\": it is not a regular file.\n",
         {10s, 128}},
        // Reading it would never end and fill the memory.
        {"SymlinkToDevZero",
         [](const fs::path& log) { fs::create_symlink("/dev/zero", log); },
         1,
         "",
         "ostrel-report: Cannot read the file \"x.log\": it is not a regular file.\n",
         {10s, 128}},
        {"RandomBytes",
         [](const fs::path& log) { WriteFile(log, RandomBytes(kMiB, 0x05712e1, true)); }, 1, "",
         "ostrel-report: It's NOT Kingpin log file or file is corrupted!\n"},
        // Without CR the bytes are read as LF-ended lines; only a LF at the very start would make
        // an empty line.
        {"RandomBytesWithoutCr",
         [](const fs::path& log) { WriteFile(log, RandomBytes(kMiB, 0x05712e1, false)); }, 1, "",
         "ostrel-report: No players found!\n"},
        // Names that differ only after a NUL byte are two players, and show the NUL as U+FFFD.
        {"NulBytes",
         [](const fs::path& log) {
             using namespace std::string_literals;
             WriteFile(
                 log, CrLfLog({"A\0b entered the game"s, "A\0c entered the game"s, "\0\0\0: gg \0"s,
                               "A\0c was mortally wounded by A\0b's shrapnel"s,
                               "A\0c tripped on his own grenade."s}));
         },
         0,
         " 01.) A\uFFFDb\n"
         " 02.) A\uFFFDc\n"
         " 001 | 002 |     T       F  /  S\n"
         " 000 | 001 |    001  001/000\n"
         " 000 | 000 |    -001  000/001\n",
         ""},
        // 0x81, 0x83, 0x88, 0x90 and 0x98 have no character in Windows-1250; 0x8A and 0x9A do.
        {"Cp1250UndefinedBytes",
         [](const fs::path& log) {
             WriteFile(log, CrLfLog({"\x81\x83 entered the game", "Ra\x88\x90\x98 entered the game",
                                     "\x8a\x9a entered the game",
                                     "Ra\x88\x90\x98 was mortally wounded by \x81\x83's shrapnel",
                                     "\x8a\x9a bows to \x81\x83's Tommygun"}));
         },
         0,
         " 01.) \uFFFD\uFFFD\n"
         " 02.) Ra\uFFFD\uFFFD\uFFFD\n"
         " 03.) \u0160\u0161\n"
         " 001 | 002 | 003 |     T       F  /  S\n"
         " 000 | 001 | 001 |    002  002/000\n"
         " 000 | 000 | 000 |    000  000/000\n"
         " 000 | 000 | 000 |    000  000/000\n",
         ""},
        // A single line larger than the memory at hand (the run's address space is capped
        // below 4 GiB): a line is held whole while it is searched, and one that does not fit
        // must end in a message, not in an uncaught allocation failure. The file is sparse,
        // so it takes no room on disk.
        {"LargerThanMemory",
         [](const fs::path& log) {
             // AddressSanitizer's operator new never throws; it ends the program instead.
             if (testing::kAddressSanitizer) GTEST_SKIP() << "no std::bad_alloc under ASan";
             WriteFile(log, "");
             fs::resize_file(log, 4096 * kMiB);
             struct stat info {};
             ASSERT_EQ(::stat(log.c_str(), &info), 0);
             if (info.st_blocks > 8) GTEST_SKIP() << "the file system has no sparse files";
         },
         1,
         "",
         "ostrel-report: Cannot read the file \"x.log\": it is too large to read into memory.\n",
         {60s, 2048}},
        {"TwoHundredMiBWithoutLineEnds",
         WriteNoLineEnds,
         0,
         " 01.) Alice\n"
         " 001 |     T       F  /  S\n"
         " 000 |    -001  000/001\n",
         "",
         {120s, 450}},
        {"TenMiBLine",
         WriteLongLine,
         0,
         " 01.) Alice\n"
         " 02.) Bob\n"
         " 001 | 002 |     T       F  /  S\n"
         " 000 | 001 |    001  001/000\n"
         " 000 | 000 |    -001  000/001\n",
         "",
         {60s, 128}},
        {"HundredThousandFrags",
         WriteManyFrags,
         0,
         " 01.) Alice\n"
         " 02.) Bob\n"
         " 001 | 002 |     T       F  /  S\n"
         " 000 | 100000 |    99998  100000/002\n"
         " 003 | 000 |    003  003/000\n",
         "",
         {60s, 128}},
    };
}

class ReportBadInput : public ::testing::TestWithParam<BadInputCase> {
  protected:
    void SetUp() override {
        folder_ = fs::path(OSTREL_TEST_WORK_DIR) / GetParam().name;
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // The inputs are big; nothing of them is kept.
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_P(ReportBadInput, EndsInItsMessageOrTableWithinBounds) {
    const BadInputCase& c = GetParam();
    c.make(folder_ / "x.log");
    if (HasFatalFailure() || IsSkipped()) return;

    const ProgramResult run = RunProgram({OSTREL_REPORT, "x.log"}, folder_, c.limits);
    ASSERT_FALSE(run.timedOut) << "still running after " << c.limits.time.count() << " s";
    ASSERT_EQ(run.signal, 0) << "killed by signal " << run.signal << "\n" << run.err;
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_LT(run.maxRssMb, testing::MemoryLimitMb(c.limits));
    ::testing::Test::RecordProperty("seconds", std::to_string(run.seconds));
    ::testing::Test::RecordProperty("max_rss_mb", std::to_string(run.maxRssMb));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportBadInput, ::testing::ValuesIn(BadInputCases()),
                         testing::ByCaseName{});

// Scripts take exit status 0 for a printed table, so output that cannot be written is an error.
TEST(ReportOutput, FullDiskEndsWithoutATable) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const fs::path folder = fs::path(OSTREL_TEST_WORK_DIR) / "full-disk";
    fs::create_directories(folder);
    const ProgramResult run = RunProgram(
        {OSTREL_REPORT, OSTREL_SOURCE_DIR "/examples/six-players.log"}, folder, {}, "/dev/full");
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "ostrel-report: cannot write the output: No space left on device\n");
    fs::remove_all(folder);
}

// The log is only ever read: its bytes and times stay, and it is never opened for writing,
// whatever the run finds in it and whatever it prints.
struct UntouchedCase {
    std::string name;
    std::string log;  // relative to the source folder
    std::vector<std::string> options;
    friend void PrintTo(const UntouchedCase& c, std::ostream* os) { *os << c.name; }
};

class ReportLeavesTheLogAlone : public ::testing::TestWithParam<UntouchedCase> {};

TEST_P(ReportLeavesTheLogAlone, SameBytesAndTimesAndNoWrite) {
    const UntouchedCase& c = GetParam();
    const fs::path folder = fs::path(OSTREL_TEST_WORK_DIR) / ("untouched-" + c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path log = folder / "x.log";
    fs::copy_file(fs::path(OSTREL_SOURCE_DIR) / c.log, log);
    // Writable, as a user's own log would be, with times of its own in the past.
    fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write);
    const timespec times[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, log.c_str(), times, 0), 0);
    const std::string before = testing::ReadWholeFile(log);
    struct stat statBefore {};
    ASSERT_EQ(::stat(log.c_str(), &statBefore), 0);

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, log.c_str(),
                                  IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE),
              0);

    std::vector<std::string> argv = {OSTREL_REPORT};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back("x.log");
    const ProgramResult run = RunProgram(argv, folder, {});
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.signal, 0) << run.err;
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err;

    // The run must have opened the file and closed it without writing; read before the test
    // reads the file itself.
    bool closedUnwritten = false;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            EXPECT_EQ(event->mask & (IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE), 0u)
                << "event mask " << event->mask;
            closedUnwritten = closedUnwritten || (event->mask & IN_CLOSE_NOWRITE) != 0;
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_TRUE(closedUnwritten) << "the run never read the file";
    struct stat statAfter {};
    ASSERT_EQ(::stat(log.c_str(), &statAfter), 0);
    EXPECT_EQ(testing::ReadWholeFile(log), before);
    EXPECT_EQ(statAfter.st_size, statBefore.st_size);
    EXPECT_EQ(statAfter.st_mtim.tv_sec, statBefore.st_mtim.tv_sec);
    EXPECT_EQ(statAfter.st_mtim.tv_nsec, statBefore.st_mtim.tv_nsec);
    EXPECT_EQ(statAfter.st_ctim.tv_sec, statBefore.st_ctim.tv_sec);
    EXPECT_EQ(statAfter.st_ctim.tv_nsec, statBefore.st_ctim.tv_nsec);
    EXPECT_EQ(statAfter.st_mode, statBefore.st_mode);

    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ReportLeavesTheLogAlone,
    ::testing::Values(UntouchedCase{"Table", "examples/six-players.log", {}},
                      UntouchedCase{"Json", "examples/six-players.log", {"--format", "json"}},
                      UntouchedCase{"Csv", "examples/unlisted-player.log", {"--format", "csv"}},
                      UntouchedCase{"NotALog", "examples/not-a-log.log", {}}),
    testing::ByCaseName{});

}  // namespace
}  // namespace ostrel
