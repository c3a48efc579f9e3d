// SPDX-License-Identifier: GPL-3.0-or-later
// Windows' key messages as the window's key rules see them.
#pragma once

#include <windows.h>

#include "window/logic/window_rules.h"

namespace ostrel::win32 {

inline KeyPress KeyPressOf(const MSG& message) {
    KeyPress press;
    switch (message.wParam) {
        case VK_ESCAPE:
            press.key = Key::Escape;
            break;
        case VK_RETURN:
            press.key = Key::Enter;
            break;
        case VK_F5:
            press.key = Key::F5;
            break;
        case 'C':
            press.key = Key::C;
            break;
        case 'M':
            press.key = Key::M;
            break;
        default:
            break;
    }
    // Bit 30: the key was down before this message, a repeat of a held key.
    press.autoRepeat = (message.lParam & (1 << 30)) != 0;
    return press;
}

}  // namespace ostrel::win32
