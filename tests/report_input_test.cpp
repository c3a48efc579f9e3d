// SPDX-License-Identifier: GPL-3.0-or-later
// ostrel-report on logs as admins keep them: piped in on standard input ("-"), compressed with
// gzip (by any name), or both. Such a log must give exactly what its plain file gives, with
// "(standard input)" for the name of standard input; a damaged or cut gzip file gives its
// message and nothing of it is counted; FIFOs by path stay refused. Standard input comes through
// a real pipe, from cat.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/gzip.h"
#include "support/param_name.h"
#include "support/run_program.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::Gzip;
using testing::ProgramLimits;
using testing::ProgramResult;
using testing::RunProgram;

// Where a case's arguments name its input.
const std::string kInput = "@";

struct InputCase {
    std::string name;
    std::vector<std::string> args;  // with kInput for the input
    std::string input;              // the file or "-" put for kInput
    std::string piped = {};         // the file given on standard input, if any
    // The plain file that the run must read like, put for kInput in the reference run.
    std::string plain = {};
    // Else: the exit status, a part of standard error, and standard output: the whole of it,
    // that of a run with outSameAs, or these parts of it.
    int exitCode = 0;
    std::string errPart = {};
    std::string out = {};
    std::vector<std::string> outSameAs = {};
    std::vector<std::string> outParts = {};
    friend void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::vector<InputCase> Cases() {
    std::vector<InputCase> cases;
    // Every format, of both modes, from a pipe and from a gzip file that the pipe does not say.
    for (const std::string format : {"text", "csv", "json"}) {
        cases.push_back(
            {"TablePiped_" + format, {"-f", format, kInput}, "-", "table.log", "table.log"});
        cases.push_back(
            {"TableGzip_" + format, {"-f", format, kInput}, "table.log.gz", "", "table.log"});
    }
    for (const std::string format : {"text", "csv", "json", "html"}) {
        cases.push_back({"MatchPiped_" + format,
                         {"--match", "-f", format, kInput},
                         "-",
                         "match.log",
                         "match.log"});
        cases.push_back({"MatchGzip_" + format,
                         {"--match", "-f", format, kInput},
                         "match.log.gz",
                         "",
                         "match.log"});
    }
    const std::vector<InputCase> more = {
        // zcat's work done inside: gzip on standard input.
        {"TableGzipPiped", {kInput}, "-", "table.log.gz", "table.log"},
        {"MatchGzipPiped", {"--match", "-f", "csv", kInput}, "-", "match.log.gz", "match.log"},
        // Named like a log: the first bytes tell.
        {"GzipNamedLog", {"--match", kInput}, "packed.log", "", "match.log"},
        // As `cat a.gz b.gz` makes: read whole.
        {"ConcatenatedGzip", {"--match", "-f", "csv", kInput}, "twice.gz", "", "twice.log"},
        {"ConcatenatedGzipTable", {kInput}, "twice.gz", "", "twice.log"},
        {"EmptyGzip", {kInput}, "empty.gz", "", "empty.log"},
        {"EmptyGzipMatch", {"--match", kInput}, "empty.gz", "", "empty.log"},
        {"EmptyPipe", {"--match", kInput}, "-", "empty.log", "empty.log"},
        // Standard input among files, each shown by its own name.
        {"PipeAmongFiles",
         {"--match", "-f", "csv", "table.log", kInput},
         "-",
         "table.log",
         "",
         0,
         "",
         "",
         {},
         {"\ntable.log,kpdm1,", "\n(standard input),kpdm1,"}},
        // A damaged file is named and passed over: the other files' statistics stay as they are.
        {"DamagedGzipAmongFiles",
         {"--match", kInput, "match.log"},
         "damaged.gz",
         "",
         "",
         0,
         "Cannot read the file \"damaged.gz\": it is a damaged gzip file.\n",
         "",
         {"--match", "match.log"}},
        {"DamagedGzip",
         {kInput},
         "damaged.gz",
         "",
         "",
         1,
         "Cannot read the file \"damaged.gz\": it is a damaged gzip file.\n"},
        {"CutGzip",
         {"--match", kInput},
         "cut.gz",
         "",
         "",
         1,
         "Cannot read the file \"cut.gz\": it is not a complete gzip file.\n"},
        {"CutGzipTableJson",
         {"-f", "json", kInput},
         "cut.gz",
         "",
         "",
         1,
         "Cannot read the file \"cut.gz\": it is not a complete gzip file.\n",
         "{\n  \"file\": \"cut.gz\",\n  \"messages\": [\n    \"Cannot read the file "
         "\\\"cut.gz\\\": "
         "it is not a complete gzip file.\"\n  ],\n  \"players\": []\n}\n"},
        {"CutGzipPiped",
         {"--match", kInput},
         "-",
         "cut.gz",
         "",
         1,
         "Cannot read the file \"(standard input)\": it is not a complete gzip file.\n"},
        {"StandardInputTwice",
         {"--match", kInput, "-"},
         "-",
         "match.log",
         "",
         2,
         "standard input ('-') can be read only once\n"},
        {"StandardInputTwiceTable",
         {kInput, "-"},
         "-",
         "table.log",
         "",
         2,
         "expected exactly one log file\n"},
        // A FIFO by its path is still refused, at once.
        {"FifoByPath",
         {kInput},
         "fifo.log",
         "",
         "",
         1,
         "Cannot read the file \"fifo.log\": it is not a regular file.\n"},
        {"FifoByPathMatch",
         {"--match", kInput},
         "fifo.log",
         "",
         "",
         1,
         "Cannot read the file \"fifo.log\": it is not a regular file.\n"},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

std::string ReadFile(const fs::path& path) {
    return testing::ReadWholeFile(path);
}

class ReportInput : public ::testing::TestWithParam<InputCase> {
  protected:
    void SetUp() override {
        folder_ = fs::path(OSTREL_TEST_WORK_DIR) / GetParam().name;
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const fs::path source = OSTREL_SOURCE_DIR;
        const std::string table = ReadFile(source / "examples/six-players.log");
        const std::string match = ReadFile(source / "tests/match_logs/server.log");
        ASSERT_FALSE(table.empty());
        ASSERT_FALSE(match.empty());
        const std::string packed = Gzip(match);
        std::string damaged = packed;
        damaged[packed.size() / 2] = static_cast<char>(damaged[packed.size() / 2] ^ 0x55);
        for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
                 {"table.log", table},
                 {"table.log.gz", Gzip(table)},
                 {"match.log", match},
                 {"match.log.gz", packed},
                 {"packed.log", packed},
                 {"twice.log", match + match},
                 {"twice.gz", packed + packed},
                 {"empty.log", ""},
                 {"empty.gz", Gzip("")},
                 {"damaged.gz", damaged},
                 {"cut.gz", packed.substr(0, packed.size() / 2)},
             }) {
            WriteFile(folder_ / name, bytes);
        }
        ASSERT_EQ(::mkfifo((folder_ / "fifo.log").c_str(), 0600), 0);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Runs ostrel-report with args, kInput put as input, standard input piped from piped.
    ProgramResult Run(const std::vector<std::string>& args, const std::string& input,
                      const std::string& piped) {
        std::vector<std::string> argv;
        if (!piped.empty()) {
            argv = {"/bin/sh", "-c", "cat '" + piped + "' | \"$0\" \"$@\""};
        }
        argv.push_back(OSTREL_REPORT);
        for (const std::string& arg : args) argv.push_back(arg == kInput ? input : arg);
        return RunProgram(argv, folder_, ProgramLimits{});
    }

    fs::path folder_;
};

TEST_P(ReportInput, ReadsLikeThePlainFileOrSaysWhyNot) {
    const InputCase& c = GetParam();
    const ProgramResult run = Run(c.args, c.input, c.piped);
    ASSERT_FALSE(run.timedOut);
    if (!c.plain.empty()) {
        const ProgramResult plain = Run(c.args, c.plain, "");
        const std::string shown = c.input == "-" ? "(standard input)" : c.input;
        EXPECT_EQ(run.exitCode, plain.exitCode) << run.err;
        EXPECT_EQ(run.out, Replaced(plain.out, c.plain, shown));
        EXPECT_EQ(run.err, Replaced(plain.err, c.plain, shown));
        // The case shows what it claims: the plain run found something to show.
        if (c.plain != "empty.log") {
            EXPECT_EQ(plain.exitCode, 0) << plain.err;
        }
        return;
    }
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    if (!c.outSameAs.empty()) {
        EXPECT_EQ(run.out, Run(c.outSameAs, "", "").out);
    } else if (!c.outParts.empty()) {
        for (const std::string& part : c.outParts) {
            EXPECT_NE(run.out.find(part), std::string::npos) << part << " in\n" << run.out;
        }
    } else {
        EXPECT_EQ(run.out, c.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportInput, ::testing::ValuesIn(Cases()), testing::ByCaseName{});

TEST(ReportInputCopy, NoRoomForTheCopyIsSaidAsSuch) {
    const fs::path folder = fs::path(OSTREL_TEST_WORK_DIR) / "no-room";
    fs::create_directories(folder);
    WriteFile(folder / "x.log.gz", Gzip("Alice entered the game\r\n"));
    for (const std::string& input : {std::string("-"), std::string("x.log.gz")}) {
        const ProgramResult run =
            RunProgram({"/bin/sh", "-c", "TMPDIR=\"$PWD/none\" \"$0\" \"$@\" < x.log.gz",
                        OSTREL_REPORT, "--match", input},
                       folder, ProgramLimits{});
        EXPECT_EQ(run.exitCode, 1);
        const std::string shown = input == "-" ? "(standard input)" : input;
        EXPECT_NE(run.err.find("Cannot read the file \"" + shown +
                               "\": cannot make a temporary copy of it: No such file or "
                               "directory.\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
    }
    fs::remove_all(folder);
}

// Where standard input is closed, the temporary copy, opened as the lowest free descriptor,
// must not be read in its place as an empty log.
TEST(ReportInputCopy, AClosedStandardInputIsSaid) {
    const fs::path folder = fs::path(OSTREL_TEST_WORK_DIR) / "closed";
    fs::create_directories(folder);
    const ProgramResult run =
        RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" <&-", OSTREL_REPORT, "--match", "-"}, folder,
                   ProgramLimits{});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Cannot read the file \"(standard input)\": Bad file descriptor.\n"),
              std::string::npos)
        << run.err;
    fs::remove_all(folder);
}

}  // namespace
}  // namespace ostrel
