// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start: colours, the one main window, and showing it.
#pragma once

namespace ostrel {

class FrmMain;

// The one main window while it exists; null before StartUp and after the window is gone.
extern FrmMain* MainForm;

// Sets the application's colours, creates the main window into MainForm and shows it. Needs a
// QApplication; the program then lives in its event loop until the window closes.
void StartUp();

}  // namespace ostrel
