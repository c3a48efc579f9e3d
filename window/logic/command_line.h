// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of ostrel: an optional file or folder to open, or --help or --version.
// Read before the window exists, so that both answer without a display.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

struct CommandLine {
    enum class Action { Open, Help, Version, UsageError };
    Action action = Action::Open;
    std::string path;   // what to open, bytes as given; empty for the current folder
    std::string error;  // for UsageError
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The exit status after a usage error.
inline constexpr int kExitUsage = 2;

// The texts printed for --help and --version, and on stderr for a usage error.
std::string UsageText();
std::string VersionText();
std::string UsageErrorText(std::string_view error);

}  // namespace ostrel
