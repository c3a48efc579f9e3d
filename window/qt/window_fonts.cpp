// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/window_fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include "window/logic/window_layout.h"

namespace ostrel {
namespace {

const QString kWineFonts = QStringLiteral("/usr/share/wine/fonts/");

// Returns the first family of the font file, or an empty text when it cannot be loaded.
QString AddFontFile(const QString& fileName) {
    const int id = QFontDatabase::addApplicationFont(kWineFonts + fileName);
    if (id < 0) return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

QFont SansSerif() {
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

QFont Sized(QFont font, double pointSize) {
    font.setPointSizeF(pointSize);
    return font;
}

WindowFonts Load() {
    const QString tahoma = AddFontFile(QStringLiteral("tahoma.ttf"));
    AddFontFile(QStringLiteral("tahomabd.ttf"));  // the bold face of the same family
    const QString wingdings = AddFontFile(QStringLiteral("wingding.ttf"));

    const QFont base = tahoma.isEmpty() ? SansSerif() : QFont(tahoma);
    WindowFonts fonts;
    fonts.Window = Sized(base, kWindowPointSize);
    fonts.List = Sized(base, kListPointSize);
    fonts.Button = fonts.Window;
    fonts.Button.setBold(true);
    if (wingdings.isEmpty()) {
        fonts.Arrow = fonts.Window;
        fonts.ArrowText = QString(QChar(0x2193));
    } else {
        // Wingdings is a symbol font: its characters sit in the symbol area from U+F000.
        fonts.Arrow = Sized(QFont(wingdings), kWindowPointSize);
        fonts.ArrowText = QString(QChar(0xF000 + kArrowSymbolCode));
    }
    return fonts;
}

}  // namespace

const WindowFonts& LoadWindowFonts() {
    static const WindowFonts fonts = Load();
    return fonts;
}

}  // namespace ostrel
