// The command line of ostrel: an optional file or folder to open, or --help or --version.
// Read before the window exists, so that both answer without a display.
#pragma once

#include <QByteArray>
#include <string>

namespace ostrel {

struct CommandLine {
    enum class Action { Open, Help, Version, UsageError };
    Action action = Action::Open;
    QByteArray path;    // what to open, bytes as given; empty for the current folder
    std::string error;  // for UsageError
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The texts printed for --help and --version.
std::string UsageText();
std::string VersionText();

}  // namespace ostrel
