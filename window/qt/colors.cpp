// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/colors.h"

#include <QPalette>
#include <QWidget>

namespace ostrel {

void SetTextColor(QWidget* widget, const QColor& color) {
    // Works on a copy of the current palette, so the roles not set here keep their colours.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without this a child widget does not paint its Window colour and the parent shows through.
    widget->setAutoFillBackground(true);
}

void SetListColors(QWidget* list) {
    const QColor back = ToColor(kPalette.ColorListBack);
    const QColor text = ToColor(kListTextColor);
    QPalette palette = list->palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) {
        palette.setColor(role, back);
    }
    // Highlight takes the text colour and HighlightedText the background, which makes the
    // inversion. DriveList paints its closed face from these same roles.
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::Highlight}) {
        palette.setColor(role, text);
    }
    palette.setColor(QPalette::HighlightedText, back);
    list->setPalette(palette);
}

}  // namespace ostrel
