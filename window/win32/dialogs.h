// SPDX-License-Identifier: GPL-3.0-or-later
// What the Windows window asks of the user and the system for the session: message boxes (a key
// still held does not close one), the save dialog, the clipboard, the web browser and the
// temporary folder of the match report page, and the busy cursor.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/messages.h"
#include "window/logic/window_session.h"

namespace ostrel::win32 {

// Messages as message boxes over the window.
class MessageBoxes final : public MessageSink {
  public:
    void SetOwner(HWND owner) { owner_ = owner; }
    void ShowMessage(std::string_view text, std::string_view title, MessageIcon icon) override;

  private:
    HWND owner_ = nullptr;
};

// Keeps a key still held from before (the Enter that started a run) from closing a message box;
// for the thread's message loop.
void FilterHeldKeysInDialogs();

// The save dialog over owner; the suffix of the type chosen is added to a name without one.
std::optional<SaveAnswer> AskSavePath(HWND owner, const SaveQuestion& question);
void CopyToClipboard(HWND owner, const std::string& text);
// Opens the page at path with the program Windows has for its type; false when none opened it.
bool OpenPage(HWND owner, const std::string& path);
// The user's temporary folder.
std::string TemporaryFolder();

// The wait cursor while on; each On is undone by an Off.
class BusyCursor {
  public:
    void On() { old_.push_back(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))); }
    void Off() {
        if (old_.empty()) return;
        ::SetCursor(old_.back());
        old_.pop_back();
    }

  private:
    std::vector<HCURSOR> old_;
};

}  // namespace ostrel::win32
