// SPDX-License-Identifier: GPL-3.0-or-later
// The system's errors as the user reads them: in the words of the C library on Linux, on every
// system, so that a message reads the same on Linux and on Windows. Each system's part lives in
// system_error_<system>.cpp.
#pragma once

#include <string>

namespace ostrel {

// The text of an errno value.
std::string ErrorText(int error);

#ifdef _WIN32
// The errno value that stands for a Win32 error code (EIO for a code without one of its own).
int ErrorNumber(unsigned long code);
#endif

}  // namespace ostrel
