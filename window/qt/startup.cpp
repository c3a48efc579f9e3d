// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/startup.h"

#include <QApplication>
#include <QPalette>

#include "analysis/app_info.h"
#include "results/palette.h"
#include "window/qt/colors.h"
#include "window/qt/frm_main.h"

namespace ostrel {

FrmMain* MainForm = nullptr;

namespace {

// The program's colours for everything the window does not colour itself, its message boxes
// among them.
QPalette ApplicationPalette() {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, ToColor(kPalette.ColorFormBack));
    palette.setColor(QPalette::Base, ToColor(kPalette.ColorListBack));
    palette.setColor(QPalette::Button, ToColor(kPalette.ColorStripeEven));
    const QColor listText = ToColor(kListTextColor);
    palette.setColor(QPalette::Highlight, listText);
    palette.setColor(QPalette::HighlightedText, ToColor(kPalette.ColorListBack));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, listText);
    }
    return palette;
}

}  // namespace

void StartUp() {
    QApplication::setApplicationName(
        QString::fromUtf8(kAppTitle.data(), static_cast<qsizetype>(kAppTitle.size())));
    // Lets desktops match the window with its menu entry and icon (Wayland has no WM_CLASS).
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(kAppId.data(), static_cast<qsizetype>(kAppId.size())));
    QApplication::setPalette(ApplicationPalette());

    MainForm = new FrmMain;
    MainForm->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(MainForm, &QObject::destroyed, [] { MainForm = nullptr; });
    MainForm->show();
}

}  // namespace ostrel
