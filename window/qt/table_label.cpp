// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/table_label.h"

#include <QGlyphRun>
#include <QHelpEvent>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <vector>

#include "window/qt/qt_text.h"

namespace ostrel {
namespace {

// One glyph of a laid-out line: where its run put it, and where it goes instead.
struct Placed {
    qreal x = 0;
    qsizetype run = 0;
    qsizetype index = 0;
    int advance = 0;
};

// The glyph runs of text on one line, moved so that every glyph starts on a whole pixel and
// advances by its font's advance rounded to whole pixels. Text width goes to width.
QList<QGlyphRun> WholePixelRuns(const QFont& font, const QString& text, int& width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();

    QList<QGlyphRun> runs = layout.glyphRuns();
    std::vector<Placed> glyphs;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QList<quint32> indexes = runs[r].glyphIndexes();
        const QList<QPointF> positions = runs[r].positions();
        const QList<QPointF> advances =
            runs[r].rawFont().advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
        for (qsizetype g = 0; g < indexes.size(); ++g) {
            glyphs.push_back({positions[g].x(), r, g, qRound(advances[g].x())});
        }
    }
    // Left to right as the layout placed them, whatever run a glyph came in.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const Placed& a, const Placed& b) { return a.x < b.x; });
    QList<QList<QPointF>> moved;
    for (const QGlyphRun& run : runs) moved.append(run.positions());
    int x = 0;
    for (const Placed& glyph : glyphs) {
        QPointF& position = moved[glyph.run][glyph.index];
        position.setX(x);
        x += glyph.advance;
    }
    for (qsizetype r = 0; r < runs.size(); ++r) runs[r].setPositions(moved[r]);
    width = x;
    return runs;
}

}  // namespace

int WholePixelTextWidth(const QFont& font, const QString& text) {
    int width = 0;
    WholePixelRuns(font, text, width);
    return width;
}

TableLabel::TableLabel(QWidget* parent) : QLabel(parent) {
    // Names come from the log: "<b>" in one is text, not markup.
    setTextFormat(Qt::PlainText);
}

bool TableLabel::TextFits() const {
    return WholePixelTextWidth(font(), text()) <= contentsRect().width();
}

void TableLabel::paintEvent(QPaintEvent*) {
    int width = 0;
    const QList<QGlyphRun> runs = WholePixelRuns(font(), text(), width);
    const QRect area = contentsRect();
    const QFontMetrics metrics(font());
    // Vertically centred as a plain label centres its line.
    const int top = area.top() + (area.height() - metrics.height()) / 2;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    for (const QGlyphRun& run : runs) painter.drawGlyphRun(QPointF(area.left(), top), run);
}

bool TableLabel::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QLabel::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (TextFits()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(help->globalPos(), OneLineTip(text()), this);
    }
    return true;
}

}  // namespace ostrel
