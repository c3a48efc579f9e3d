// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on Windows: the same controls, places, colours and texts as the Qt window,
// drawn with user32, gdi32 and comctl32. Every decision comes from the shared window logic;
// this file only draws and forwards events. Text is UTF-16 inside, UTF-8 towards that logic.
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
