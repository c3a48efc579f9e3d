// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments in UTF-8 and the output in binary mode; Windows' own calls are kept here.
#include "report/startup.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "analysis/win32_text.h"
#endif

namespace ostrel {

StartupArguments::StartupArguments(int argc, char* argv[]) {
#ifdef _WIN32
    arguments_ = WideArguments();
    // Without a wide command line the ANSI one is still better than none.
    if (arguments_.empty()) arguments_.assign(argv, argv + argc);
#else
    arguments_.assign(argv, argv + argc);
#endif
    for (std::string& argument : arguments_) pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);
}

void UseBinaryOutput() {
#ifdef _WIN32
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
#endif
}

}  // namespace ostrel
