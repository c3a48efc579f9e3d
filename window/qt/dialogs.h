// SPDX-License-Identifier: GPL-3.0-or-later
// What the Qt window asks of the desktop for the session: the save dialog, the folder and the
// web browser of the match report page, and the clipboard.
#pragma once

#include <optional>
#include <string>

#include "window/logic/window_session.h"

class QWidget;

namespace ostrel {

// A save dialog over parent; the suffix of the type chosen is added to a name without one.
std::optional<SaveAnswer> AskSavePath(QWidget* parent, const SaveQuestion& question);
// The reports folder in the user's cache folder (~/.cache/Ostrel/reports), made when missing.
std::string CachedPagesFolder();
// Hands the page at path to the desktop; false when it opened nothing.
bool OpenPageInBrowser(const std::string& path);
void CopyTextToClipboard(const std::string& text);

}  // namespace ostrel
