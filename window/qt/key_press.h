// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's keys as the window's key rules see them, and the rules' command keys as Qt's shortcuts.
#pragma once

#include <QKeyEvent>
#include <QKeySequence>

#include "window/logic/window_rules.h"

namespace ostrel {

inline Key KeyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Escape:
            return Key::Escape;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Key::Enter;
        case Qt::Key_F5:
            return Key::F5;
        case Qt::Key_C:
            return Key::C;
        case Qt::Key_M:
            return Key::M;
        default:
            return Key::Other;
    }
}

inline KeyPress KeyPressOf(const QKeyEvent& event) {
    return {KeyOf(event.key()), event.isAutoRepeat()};
}

// The shortcut of a command's key; empty for none.
inline QKeySequence ShortcutOf(CommandKey key) {
    for (const int qtKey : {Qt::Key_F5, Qt::Key_C, Qt::Key_M}) {
        if (KeyOf(qtKey) == key.key) {
            return QKeySequence(key.control ? QKeyCombination(Qt::CTRL, Qt::Key(qtKey))
                                            : QKeyCombination(Qt::Key(qtKey)));
        }
    }
    return {};
}

}  // namespace ostrel
