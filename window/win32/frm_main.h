// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on Windows: the same controls, places, colours and texts as the Qt window,
// drawn with user32, gdi32 and comctl32. The window session decides what is shown and when; this
// front end passes it the window's messages (its message switch and key preview) and shows what
// it asks. Text is UTF-16 inside, UTF-8 towards the session.
#pragma once

#include <windows.h>

#include <string>

namespace ostrel::win32 {

// Creates FrmMain hidden, shows it centred on the screen and returns it. path, when not empty,
// is opened once the window shows (a folder is browsed, a file analysed).
HWND StartUp(HINSTANCE instance, const std::string& path);

// The window's message loop, with key preview; returns the exit status.
int RunMessageLoop(HWND window);

}  // namespace ostrel::win32
