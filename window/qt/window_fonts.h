// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts of the window: Tahoma and Wingdings from Debian's fonts-wine when they are there,
// the desktop's sans-serif font and a Unicode arrow when they are not.
#pragma once

#include <QFont>
#include <QString>

namespace ostrel {

struct WindowFonts {
    QFont Window;       // Tahoma 8.25 pt: the window and most labels
    QFont List;         // Tahoma 9 pt: the file list and the player labels
    QFont Button;       // Tahoma 8.25 pt bold: "O.K."
    QFont Arrow;        // the font of LblSipkaDolu
    QString ArrowText;  // a downward arrow in Arrow
};

// Loads the fonts once per process (later calls return the same result) without any message.
const WindowFonts& LoadWindowFonts();

}  // namespace ostrel
