// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logic/command_line.h"

#include <string_view>

#include "analysis/app_info.h"

namespace ostrel {

// Turns the program's arguments into one CommandLine and words the texts printed for help, version
// and usage errors. Arguments are taken from left to right, and the first that settles the outcome
// returns at once, dropping a path taken before it: "a.log -h" gives Help, but "a b -h" gives
// UsageError because b is reached first. Without arguments the result keeps its defaults, Open
// with an empty path.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnd && arg == "--") {
            // From here on a leading dash is plain text: "-- -v" opens a file named "-v".
            optionsEnd = true;
        } else if (!optionsEnd && (arg == "--help" || arg == "-h")) {
            return {CommandLine::Action::Help, {}, {}};
        } else if (!optionsEnd && (arg == "--version" || arg == "-v")) {
            return {CommandLine::Action::Version, {}, {}};
        } else if (!optionsEnd && arg.starts_with('-') && arg.size() > 1) {
            // A lone "-" is too short to be an option and falls through to become the path.
            return {
                CommandLine::Action::UsageError, {}, "unknown option '" + std::string(arg) + "'"};
        } else if (!line.path.empty() || arg.empty()) {
            return {CommandLine::Action::UsageError, {}, "expected at most one file or folder"};
        } else {
            line.path = std::string(arg);
        }
    }
    return line;
}

std::string UsageText() {
    return "Usage: ostrel [FILE | FOLDER]\n"
           "Shows the frags, suicides and totals of every player of a Kingpin console log.\n"
           "\n"
           "With a FILE, the window opens in its folder with the file analysed; with a FOLDER,\n"
           "it opens there; with neither, in the current folder.\n"
           "\n"
           "Options:\n"
           "  -h, --help     Displays this help.\n"
           "  -v, --version  Displays version information.\n";
}

std::string VersionText() {
    return "ostrel " + std::string(kVersionText) + "\n";
}

std::string UsageErrorText(std::string_view error) {
    return "ostrel: " + std::string(error) + "\nTry 'ostrel --help'.\n";
}

}  // namespace ostrel
