// SPDX-License-Identifier: GPL-3.0-or-later
// The program's colours and the window's layout in Qt's terms, and how the window's controls
// take their colours.
#pragma once

#include <QColor>
#include <QRect>

#include "results/palette.h"
#include "window/logic/window_layout.h"

class QWidget;

namespace ostrel {

inline QColor ToColor(Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

inline QRect ToRect(ControlRect rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

void SetTextColor(QWidget* widget, const QColor& color);
// Fills the widget's background, which is otherwise transparent.
void SetBackground(QWidget* widget, const QColor& color);
// Colours of the three lists: the list text on the list background, the selection inverted.
void SetListColors(QWidget* list);

}  // namespace ostrel
