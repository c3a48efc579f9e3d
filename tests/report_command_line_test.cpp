// SPDX-License-Identifier: GPL-3.0-or-later
// ostrel-report's command line: options in every spelling, the last of a repeated option
// counting, values that look like options, file names that are bytes and not UTF-8, and the
// usage errors' words. The runs take their logs from a folder made for each case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/logs.h"
#include "support/param_name.h"
#include "support/run_program.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;
using testing::RunProgram;

struct CommandLineCase {
    std::string name;
    std::vector<std::string> args;
    int exitCode;
    // The run prints what a run with these arguments prints, standard error included.
    std::optional<std::vector<std::string>> sameAs;
    std::string contains = {};  // in standard output
    std::string lacks = {};     // not in standard output
    std::string err = {};       // exact standard error, unless sameAs
    friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

// A byte that is no UTF-8 where it stands: the name cannot be read as text, yet is a file's.
const std::string kNotUtf8 = "z\xE1pas.log";
// A name that would steer a terminal: ESC, and CSI (U+009B) as UTF-8.
const std::string kSteering = "\x1B[31mred\xC2\x9B.log";
const std::string kSteeringShown = "\uFFFD[31mred\uFFFD.log";

std::vector<CommandLineCase> Cases() {
    const std::string usage = "ostrel-report: Try 'ostrel-report --help'.\n";
    return {
        {"LastFormatWins",
         {"--format", "csv", "-f", "json", "six.log"},
         0,
         std::vector<std::string>{"--format=json", "six.log"}},
        {"LastMatchFormatWins",
         {"--match", "-f", "html", "--format", "text", "client.log"},
         0,
         std::vector<std::string>{"--match", "client.log"}},
        {"AttachedShortValue",
         {"-fcsv", "six.log"},
         0,
         std::vector<std::string>{"--format", "csv", "six.log"}},
        {"RepeatedFlag",
         {"--match", "client.log", "--match"},
         0,
         std::vector<std::string>{"--match", "client.log"}},
        {"HidePatternThatLooksLikeAnOption",
         {"--match", "--hide", "-=*", "dashes.log"},
         0,
         std::nullopt,
         "Bob",
         "-=Pro=-"},
        {"FileAfterDoubleDash", {"--", "-six.log"}, 0, std::vector<std::string>{"six.log"}},
        {"NotUtf8FileName", {kNotUtf8}, 0, std::vector<std::string>{"six.log"}},
        {"NotUtf8FileNameMatch",
         {"--match", kNotUtf8},
         0,
         std::nullopt,
         "z\xEF\xBF\xBDpas.log: map kpdm1"},
        {"NotUtf8FileNameJson",
         {"-f", "json", kNotUtf8},
         0,
         std::nullopt,
         "\"file\": \"z\xEF\xBF\xBDpas.log\""},
        {"ControlCharactersInFileNameMatch",
         {"--match", kSteering},
         0,
         std::nullopt,
         kSteeringShown + ": map kpdm2",
         "\x1B"},
        {"ControlCharactersInMissingFileName",
         {"--match", "\x1B]0;x\x07.log"},
         1,
         std::nullopt,
         "",
         "",
         "ostrel-report: Cannot read the file \"\uFFFD]0;x\uFFFD.log\": No such file or "
         "directory.\n"},
        {"UnknownOption",
         {"--colour", "six.log"},
         2,
         std::nullopt,
         "",
         "",
         "ostrel-report: Unknown option 'colour'.\n" + usage},
        {"UnknownShortOption",
         {"-x", "six.log"},
         2,
         std::nullopt,
         "",
         "",
         "ostrel-report: Unknown option 'x'.\n" + usage},
        {"MissingValue",
         {"six.log", "--format"},
         2,
         std::nullopt,
         "",
         "",
         "ostrel-report: Missing value after '--format'.\n" + usage},
        {"Help", {"--help"}, 0, std::nullopt, "--hide PATTERN", "", ""},
        {"HelpNamesTheMatchFormats", {"-h"}, 0, std::nullopt, "text, csv, json or html", "", ""},
    };
}

class ReportCommandLine : public ::testing::TestWithParam<CommandLineCase> {
  protected:
    // A folder per case: CTest may run the cases at once.
    void SetUp() override {
        folder_ = fs::path(OSTREL_TEST_WORK_DIR) / GetParam().name;
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        const fs::path source(OSTREL_SOURCE_DIR);
        fs::copy_file(source / "examples/six-players.log", Folder() / "six.log");
        fs::copy_file(source / "examples/six-players.log", Folder() / "-six.log");
        fs::copy_file(source / "examples/six-players.log", Folder() / kNotUtf8);
        fs::copy_file(source / "tests/match_logs/client.log", Folder() / "client.log");
        fs::copy_file(source / "tests/match_logs/client.log", Folder() / kSteering);
        std::ofstream(Folder() / "dashes.log", std::ios::binary) << testing::CrLfLog(
            {"-=Pro=- entered the game", "Bob entered the game",
             "Bob was minced by -=Pro=-'s rocket", "-=Pro=- was minced by Bob's rocket"});
    }
    void TearDown() override { fs::remove_all(Folder()); }
    const fs::path& Folder() const { return folder_; }

    ProgramResult Run(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {OSTREL_REPORT};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, Folder(), {});
    }

  private:
    fs::path folder_;
};

TEST_P(ReportCommandLine, ReadsTheArgumentsAsGiven) {
    const CommandLineCase& c = GetParam();
    const ProgramResult run = Run(c.args);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (c.sameAs) {
        const ProgramResult reference = Run(*c.sameAs);
        EXPECT_EQ(run.out, reference.out);
        EXPECT_EQ(run.err, reference.err);
        EXPECT_FALSE(run.out.empty());
        return;
    }
    EXPECT_NE(run.out.find(c.contains), std::string::npos) << run.out;
    if (!c.lacks.empty()) {
        EXPECT_EQ(run.out.find(c.lacks), std::string::npos) << run.out;
    }
    EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportCommandLine, ::testing::ValuesIn(Cases()),
                         testing::ByCaseName{});

}  // namespace
}  // namespace ostrel
