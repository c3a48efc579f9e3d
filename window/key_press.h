// A Qt key event as the window's key rules see it.
#pragma once

#include <QKeyEvent>

#include "window/logic/window_rules.h"

namespace ostrel {

inline KeyPress KeyPressOf(const QKeyEvent& event) {
    Key key = Key::Other;
    if (event.key() == Qt::Key_Escape) key = Key::Escape;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) key = Key::Enter;
    return {key, event.isAutoRepeat()};
}

}  // namespace ostrel
