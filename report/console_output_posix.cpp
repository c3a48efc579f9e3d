// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output and standard error on Linux: a terminal takes UTF-8 as it is, so every stream
// gets the bytes.
#include "report/console_output.h"

namespace ostrel {

ConsoleWriter* StandardConsole(std::FILE*) {
    return nullptr;
}

}  // namespace ostrel
