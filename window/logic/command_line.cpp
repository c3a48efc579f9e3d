#include "window/command_line.h"

#include "analysis/app_info.h"

namespace ostrel {

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (!optionsEnd && arg == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && (arg == "--help" || arg == "-h")) {
            return {CommandLine::Action::Help, {}, {}};
        } else if (!optionsEnd && (arg == "--version" || arg == "-v")) {
            return {CommandLine::Action::Version, {}, {}};
        } else if (!optionsEnd && arg.startsWith('-') && arg.size() > 1) {
            return {
                CommandLine::Action::UsageError, {}, "unknown option '" + arg.toStdString() + "'"};
        } else if (!line.path.isEmpty() || arg.isEmpty()) {
            return {CommandLine::Action::UsageError, {}, "expected at most one file or folder"};
        } else {
            line.path = arg;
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

}  // namespace ostrel
