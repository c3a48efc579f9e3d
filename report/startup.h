// SPDX-License-Identifier: GPL-3.0-or-later
// What the start of ostrel-report differs in between systems: the command line's arguments in
// UTF-8, and standard output and standard error that pass bytes through untouched.
#pragma once

#include <string>
#include <vector>

namespace ostrel {

// The program's arguments as main received them on Linux (bytes, passed on as given); on
// Windows read again from the wide command line and converted to UTF-8, since main's argv is in
// the ANSI code page there and loses every character that page lacks.
class StartupArguments {
  public:
    StartupArguments(int argc, char* argv[]);

    int count() const { return static_cast<int>(pointers_.size()) - 1; }
    // Ends in a null pointer, as main's argv does.
    char** values() { return pointers_.data(); }

  private:
    std::vector<std::string> arguments_;
    std::vector<char*> pointers_;
};

// Standard output and standard error in binary mode: on Windows the C library would otherwise
// write each LF as CR LF, and the output would differ from Linux's byte for byte.
void UseBinaryOutput();

}  // namespace ostrel
