// SPDX-License-Identifier: GPL-3.0-or-later
// The labels of the results table. Their text is laid out with whole-pixel glyph advances (each
// advance of the font rounded to a pixel), as the window's fixed layout assumes: with the
// fractional advances of a scalable Tahoma a 16-player score row is wider than its label. A
// text that still does not fit shows whole in the label's tooltip.
#pragma once

#include <QLabel>

namespace ostrel {

// The width in pixels of text in font, laid out with whole-pixel advances.
int WholePixelTextWidth(const QFont& font, const QString& text);

class TableLabel final : public QLabel {
    Q_OBJECT

  public:
    explicit TableLabel(QWidget* parent);

    // Whether the whole text fits inside the label.
    bool TextFits() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace ostrel
