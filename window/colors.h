// The program's colours as Qt colours, and how the window's controls take them.
#pragma once

#include <QColor>

#include "results/palette.h"

class QWidget;

namespace ostrel {

inline QColor ToColor(Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

void SetTextColor(QWidget* widget, const QColor& color);
// Fills the widget's background, which is otherwise transparent.
void SetBackground(QWidget* widget, const QColor& color);
// Colours of the three lists: the list text on the list background, the selection inverted.
void SetListColors(QWidget* list);

}  // namespace ostrel
