// SPDX-License-Identifier: GPL-3.0-or-later
// ostrel-report: analyses one Kingpin console log and prints the results table, or with
// --match, the match statistics of one or more logs.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analyze.h"
#include "analysis/app_info.h"
#include "analysis/log_reader.h"
#include "analysis/system_error.h"
#include "match/match_analysis.h"
#include "report/console_output.h"
#include "report/follow_report.h"
#include "report/log_follower.h"
#include "report/match_formats.h"
#include "report/output_file.h"
#include "report/report_output.h"
#include "report/startup.h"
#include "results/name_decoding.h"

namespace {

constexpr int kExitTable = 0;
constexpr int kExitNoTable = 1;
constexpr int kExitUsage = 2;

// Writes a text on standard error, each of its lines after the program's name, with control
// characters shown safely (a file's name may hold any byte).
void Complain(std::string_view text) {
    for (;;) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string line = "ostrel-report: " + ostrel::ShownUtf8(text.substr(0, end)) + "\n";
        ostrel::WriteOut(stderr, line);
        if (end == text.size()) return;
        text.remove_prefix(end + 1);
    }
}

// Shows each message on standard error as it comes and keeps it, as it is, for the JSON output.
class StandardErrorSink final : public ostrel::MessageSink {
  public:
    void ShowMessage(std::string_view text, std::string_view, ostrel::MessageIcon) override {
        Complain(text);
        shown_.emplace_back(text);
    }
    const std::vector<std::string>& shown() const { return shown_; }

  private:
    std::vector<std::string> shown_;
};

// Standard output, or the temporary file of --output.
std::FILE* output = stdout;

void Write(std::string_view text) {
    ostrel::WriteOut(output, text);
}

int UsageError(const std::string& problem) {
    Complain(problem + "\nTry 'ostrel-report --help'.");
    return kExitUsage;
}

// Whether everything written reached its place. A table lost on a full disk or a closed pipe
// is no table: scripts trust the exit status.
bool Flushed() {
    if (ostrel::FlushOut(output)) return true;
    Complain("cannot write the output: " + ostrel::ErrorText(errno));
    return false;
}

// Shows each match as soon as its file has it, and keeps only the totals.
class MatchPrinter final : public ostrel::match::MatchSink {
  public:
    MatchPrinter(ostrel::MatchWriter& writer, std::vector<std::string> hide)
        : writer_(writer), summary_(std::move(hide)) {}

    void Add(ostrel::match::Match&& match) override {
        ++found_;
        if (summary_.Add(match)) Write(writer_.Next(match));
    }

    bool WantsVictims() const override { return writer_.WantsVictims(); }

    std::size_t found() const { return found_; }
    const ostrel::match::MatchSummary& summary() const { return summary_; }

  private:
    ostrel::MatchWriter& writer_;
    ostrel::match::MatchSummary summary_;
    std::size_t found_ = 0;
};

// How a run ended: its exit status, and whether its report is complete (a log was read to its
// end), which alone may replace an existing output.
struct RunOutcome {
    int status;
    bool complete;
};

// --match: every file's matches, summed up; unreadable files are named and passed over.
RunOutcome ReportMatches(const std::vector<std::string>& files, const ostrel::MatchFormat& format,
                         std::vector<std::string> hide) {
    // A long log's matches make a long output: written in large pieces, not line by line.
    static char buffer[1 << 16];
    std::setvbuf(output, buffer, _IOFBF, sizeof buffer);
    const std::unique_ptr<ostrel::MatchWriter> writer = format.make();
    MatchPrinter printer(*writer, std::move(hide));
    StandardErrorSink messages;
    bool read = false;
    for (const std::string& path : files) {
        read = ostrel::match::AnalyzeMatchLog(path, ostrel::ShownPath(path), printer, messages) ||
               read;
    }
    if (printer.summary().shown() == 0) {
        // Where no file could be read, the messages have said why already.
        if (read) {
            Complain(printer.found() > 0 ? "every player is hidden" : "no kills or deaths found");
        }
        if (format.written_without_matches) {
            writer->WriteEnd(printer.summary().Totals(), printer.summary().Records(), Write);
            Flushed();
        }
        return {kExitNoTable, read};
    }
    writer->WriteEnd(printer.summary().Totals(), printer.summary().Records(), Write);
    return {Flushed() ? kExitTable : kExitNoTable, true};
}

// The options that take a value, as the command line may give them: "--format json" as well
// as "--format=json". The next argument is the value whatever it looks like, so that a pattern
// such as '-=*' can follow --hide; the parser would take it for an option.
std::vector<std::string> Arguments(int argc, char* argv[]) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool takes_value = argument == "-f" || argument == "--format" ||
                                 argument == "--hide" || argument == "-o" || argument == "--output";
        if (takes_value && i + 1 < argc) {
            const std::string option = argument == "-f"   ? "--format"
                                       : argument == "-o" ? "--output"
                                                          : argument;
            arguments.push_back(option + "=" + std::string(argv[++i]));
        } else {
            arguments.push_back(argument);
        }
        if (argument == "--") {
            for (++i; i < argc; ++i) arguments.emplace_back(argv[i]);
        }
    }
    return arguments;
}

// The parser's complaint as a usage error: an unknown option and a missing value in the words
// ostrel-report has always used.
int ParseProblem(const CLI::ParseError& error, const CLI::App& app,
                 const std::vector<std::string>& arguments) {
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        for (const std::string& extra : app.remaining()) {
            if (extra == "--") continue;
            if (extra.size() > 1 && extra[0] == '-') {
                const std::size_t dashes = extra[1] == '-' ? 2 : 1;
                const std::string name =
                    dashes == 2 ? extra.substr(2, extra.find('=') - 2) : extra.substr(1, 1);
                return UsageError("Unknown option '" + name + "'.");
            }
        }
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && !arguments.empty()) {
        return UsageError("Missing value after '" + arguments.back() + "'.");
    }
    return UsageError(error.what());
}

// What the command line asks for.
struct CommandLine {
    std::string format = "text";
    bool match = false;
    bool follow = false;
    bool version = false;
    std::string output;
    std::vector<std::string> hide;
    std::vector<std::string> files;
};

// Reads the command line into `line`; the exit status where the run ends here (help shown, or
// a usage error).
std::optional<int> Parse(int argc, char* argv[], CommandLine& line) {
    CLI::App app(
        "Prints the frags, suicides and totals of every player of a Kingpin console log.\n"
        "With --match, prints the match statistics of one or more logs instead: per map,\n"
        "each player's score, frags, deaths, suicides, K/D, best streak and favourite\n"
        "weapon, then the totals over all of them.\n",
        "ostrel-report");
    app.footer(
        "Usage:\n"
        "  ostrel-report [--format text|csv|json] FILE\n"
        "  ostrel-report --match [--format " +
        ostrel::MatchFormatNames("|", "|") +
        "] [--hide PATTERN]... FILE...\n"
        "  ostrel-report --match --follow [--format text|html] [--hide PATTERN]...\n"
        "                [--output FILE] FILE\n"
        "Exit status: 0 table printed, 1 no table (see the message), 2 usage error.");
    app.set_help_flag("-h,--help", "Prints this help and exits.");
    app.add_flag("-v,--version", line.version, "Prints the version and exits.");
    app.add_option("-f,--format", line.format,
                   "Output format: text (the window's table), csv or json; with --match: " +
                       ostrel::MatchFormatNames() + ". The last one given counts.")
        ->type_name("FORMAT")
        ->capture_default_str()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("--match", line.match,
                 "Match statistics of one or more logs, scored as the game scores them.");
    app.add_option("--hide", line.hide,
                   "With --match: leaves out the players whose name matches the pattern "
                   "(*, ?, [...]), e.g. 'KooglepBot_*'. May be given more than once.")
        ->type_name("PATTERN")
        ->allow_extra_args(false);
    app.add_flag("--follow", line.follow,
                 "With --match: keeps reading the log as the game writes it, until Ctrl+C "
                 "(or SIGTERM); text or html, and html needs --output.");
    app.add_option("-o,--output", line.output,
                   "Writes to FILE instead of standard output; a page or a report is replaced "
                   "whole, at once.")
        ->type_name("FILE");
    app.add_option("file", line.files,
                   "The log to analyse, e.g. qconsole.log, or - for standard input; with "
                   "--match, one or more. A gzip file is read as the log it holds.")
        ->type_name("FILE");
    app.allow_extras();
    // On Windows CLI11 would take "/x" for an option; it is a path on every system.
    app.allow_windows_style_options(false);

    // The arguments are bytes: a file's name is passed on as the command line has it.
    const std::vector<std::string> arguments = Arguments(argc, argv);
    try {
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
        // Left over: the options the parser does not know, and the "--" before the files.
        std::vector<std::string> unknown = app.remaining();
        std::erase(unknown, "--");
        if (!unknown.empty()) throw CLI::ExtrasError(unknown);
    } catch (const CLI::CallForHelp& help) {
        // Written as everything else is, so that a console shows it in its characters.
        std::ostringstream text;
        const int status = app.exit(help, text, text);
        Write(text.str());
        return Flushed() ? status : kExitNoTable;
    } catch (const CLI::ParseError& error) {
        return ParseProblem(error, app, arguments);
    }
    return std::nullopt;
}

// The results table of one log (the command line checked).
RunOutcome ReportTable(const CommandLine& line) {
    ostrel::ReportFormat format{};
    ostrel::ParseReportFormat(line.format, format);
    const std::string& path = line.files.front();
    ostrel::MatchRecord record;
    StandardErrorSink messages;
    const bool read = ostrel::AnalyzeLog(path, record, messages);

    Write(ostrel::FormatTable(format, record, ostrel::ShownPath(path), messages.shown()));
    if (!Flushed()) return {kExitNoTable, read};
    return {ostrel::HasResults(record) ? kExitTable : kExitNoTable, read};
}

// --match --follow: one log, read as the game writes it, until a stop signal.
int FollowMatches(const CommandLine& line) {
    const std::string& path = line.files.front();
    StandardErrorSink messages;
    ostrel::FollowOptions options;
    options.file_label = std::string(ostrel::ShownPath(path));
    options.hide = line.hide;
    // The text's file is a temporary one until the log has been read, so that a log that
    // cannot be read leaves the file as it was.
    std::optional<ostrel::OutputFile> text_file;
    options.text = stdout;
    if (line.format == "html") {
        options.page = line.output;
    } else if (!line.output.empty()) {
        text_file.emplace(line.output);
        if (!text_file->Begin()) {
            Complain("cannot write " + line.output + ": " + ostrel::ErrorText(errno));
            return kExitNoTable;
        }
        options.text = text_file->stream();
        // A device or a pipe goes on as standard output does when the log starts again.
        options.text_path = text_file->file();
    }
    options.terminal = line.output.empty() && ostrel::TerminalWithMoves(stdout);
    // Caught before the first read, so that a stop while reading a long log ends it well too.
    ostrel::CatchStopSignals();
    ostrel::FollowReport report(options, messages);
    ostrel::LogFollower follower(path, report);
    if (!follower.Start(messages)) return kExitNoTable;
    if (text_file && !text_file->CommitAndKeepOpen()) {
        Complain("cannot write " + line.output + ": " + ostrel::ErrorText(errno));
        return kExitNoTable;
    }
    // Without news the file is looked at now and then all the same.
    constexpr std::chrono::milliseconds kLookAgain{500};
    for (;;) {
        report.WriteDue();
        auto wait = kLookAgain;
        if (const auto due = report.Due()) {
            wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(
                                  *due - ostrel::FollowReport::Clock::now()),
                              std::chrono::milliseconds{0}, kLookAgain);
        }
        if (!follower.Wait(wait)) break;
        follower.Update();
    }
    follower.Finish();
    const bool written = report.End();
    if (report.shown() == 0) {
        Complain(report.found() > 0 ? "every player is hidden" : "no kills or deaths found");
        return kExitNoTable;
    }
    return written ? kExitTable : kExitNoTable;
}

// The run the command line asks for, once it is known to make sense, but for --follow.
RunOutcome Run(const CommandLine& line) {
    if (line.match) {
        return ReportMatches(line.files, *ostrel::FindMatchFormat(line.format), line.hide);
    }
    return ReportTable(line);
}

// The log that the output would replace, if it is one of the logs, however named (a link, a
// hard link, another spelling of the path).
std::optional<std::string> LogAtOutput(const CommandLine& line) {
    const ostrel::FileIdentity written = ostrel::IdentityOf(line.output);
    for (const std::string& file : line.files) {
        if (file != ostrel::kStandardInput && ostrel::IdentityOf(file).SameFile(written)) {
            return file;
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
    ostrel::UseBinaryOutput();
    ostrel::StartupArguments arguments(argc, argv);
    CommandLine line;
    if (const std::optional<int> ended = Parse(arguments.count(), arguments.values(), line)) {
        return *ended;
    }
    if (line.version) {
        Write("ostrel-report " + std::string(ostrel::kVersionText) + "\n");
        return Flushed() ? kExitTable : kExitNoTable;
    }
    if (line.match) {
        const ostrel::MatchFormat* format = ostrel::FindMatchFormat(line.format);
        if (format == nullptr) return UsageError("unknown format '" + line.format + "'");
        if (line.files.empty()) return UsageError("expected at least one log file");
        if (std::count(line.files.begin(), line.files.end(), ostrel::kStandardInput) > 1) {
            return UsageError("standard input ('-') can be read only once");
        }
        if (line.follow) {
            if (line.files.size() != 1 || line.files.front() == ostrel::kStandardInput) {
                return UsageError("--follow needs exactly one log file, not standard input");
            }
            if (line.format != "text" && line.format != "html") {
                return UsageError("--follow takes --format text or html");
            }
            if (line.format == "html" && line.output.empty()) {
                return UsageError("--follow --format html needs --output PAGE");
            }
        }
    } else {
        if (!line.hide.empty()) return UsageError("--hide needs --match");
        if (line.follow) return UsageError("--follow needs --match");
        ostrel::ReportFormat format{};
        if (!ostrel::ParseReportFormat(line.format, format)) {
            return UsageError("unknown format '" + line.format + "'");
        }
        if (line.files.size() != 1) return UsageError("expected exactly one log file");
    }
    if (!line.output.empty()) {
        if (const std::optional<std::string> log = LogAtOutput(line)) {
            return UsageError("--output " + line.output + " would replace the log " + *log +
                              "; give another file");
        }
    }
    if (line.follow) return FollowMatches(line);
    if (line.output.empty()) return Run(line).status;
    // Written whole or not at all: a reader of the file never sees half a report.
    ostrel::OutputFile file(line.output);
    if (!file.Begin()) {
        Complain("cannot write " + line.output + ": " + ostrel::ErrorText(errno));
        return kExitNoTable;
    }
    output = file.stream();
    const RunOutcome outcome = Run(line);
    // A run that could read no log leaves the file as it was: one failed run (a cron job's, say)
    // does not blank an admin's report.
    if (!outcome.complete) return outcome.status;
    if (!file.Commit()) {
        Complain("cannot write " + line.output + ": " + ostrel::ErrorText(errno));
        return kExitNoTable;
    }
    return outcome.status;
}
