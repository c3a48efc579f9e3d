/*
 * Shows a finished results table as rows of Qt labels laid over the whole window, with a header
 * line and an "O.K." button. The constructor makes every label once at a fixed place and leaves
 * the view hidden. ShowTable then reuses those labels for each new table, changing their texts,
 * colours and visibility. It does not show the view itself, so the caller does that.
 */
#include "window/results_view.h"

#include <QLabel>
#include <QPushButton>

#include "results/results_table.h"
#include "window/colors.h"
#include "window/logic/window_texts.h"
#include "window/qt_text.h"
#include "window/table_label.h"
#include "window/window_fonts.h"

namespace ostrel {
namespace {

constexpr int kRowStep = 24;

// The labels' own backgrounds, which the table's stripes replace whenever a row is shown.
const QColor kPlayerLabelBack(0, 0, 64);
const QColor kEvenScoreRowBack(0, 128, 128);
const QColor kOddScoreRowBack(0, 64, 64);

// Label is a plain QLabel for the fixed texts and TableLabel for the texts that come from a table.
// The parent owns the new label.
template <typename Label = QLabel>
Label* NewLabel(QWidget* parent, const QRect& geometry, const QFont& font) {
    auto* label = new Label(parent);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetTextColor(label, ToColor(kListTextColor));
    return label;
}

}  // namespace

ResultsView::ResultsView(QWidget* window) : QWidget(window) {
    setGeometry(window->rect());
    const WindowFonts& fonts = LoadWindowFonts();

    CmdOK = new QPushButton(FromUtf8(kOkText), this);
    CmdOK->setGeometry(624, 416, 57, 25);
    CmdOK->setFont(fonts.Button);

    LblSipkaDolu = NewLabel(this, {16, 8, 17, 17}, fonts.Arrow);
    LblSipkaDolu->setText(fonts.ArrowText);
    LblText = NewLabel(this, {32, 8, 17, 17}, fonts.Window);
    LblText->setText(FromUtf8(kIdText));
    LblText2 = NewLabel(this, {112, 8, 33, 17}, fonts.Window);
    LblText2->setText(FromUtf8(kIdArrowText));
    LblText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblIDs = NewLabel<TableLabel>(this, {152, 7, 533, 17}, fonts.Window);
    SetBackground(LblIDs, ToColor(kHeaderBackColor));

    for (std::size_t r = 0; r < LblHrac.size(); ++r) {
        // Row 0 starts at 32, row 1 at 56 and row 3 at 32 + 24 * 3 = 104. At a height of 17, that
        // leaves 7 pixels between rows.
        const int y = 32 + kRowStep * static_cast<int>(r);
        LblHrac[r] = NewLabel<TableLabel>(this, {16, y, 130, 17}, fonts.List);
        SetBackground(LblHrac[r], kPlayerLabelBack);
        LblVysledek[r] = NewLabel<TableLabel>(this, {152, y, 533, 17}, fonts.Window);
        SetBackground(LblVysledek[r], r % 2 == 0 ? kEvenScoreRowBack : kOddScoreRowBack);
    }
    hide();
}

// Expects no more player rows than there are labels, and a score row for each player row. With
// three players, rows 0 to 2 are shown and the others hidden; hidden labels keep their old text.
void ResultsView::ShowTable(const ResultsTable& table) {
    const std::size_t rows = table.PlayerLabels.size();
    for (std::size_t r = 0; r < LblHrac.size(); ++r) {
        LblHrac[r]->setVisible(r < rows);
        LblVysledek[r]->setVisible(r < rows);
    }
    for (std::size_t r = 0; r < rows; ++r) {
        LblHrac[r]->setText(FromUtf8(table.PlayerLabels[r].text));
        SetTextColor(LblHrac[r], ToColor(table.TextColor));
        SetBackground(LblHrac[r], ToColor(table.PlayerLabels[r].background));
    }
    SetTextColor(LblIDs, ToColor(table.TextColor));
    LblIDs->setText(FromUtf8(table.ColumnHeader));
    for (std::size_t r = 0; r < rows; ++r) {
        SetBackground(LblVysledek[r], ToColor(table.ScoreRows[r].background));
        LblVysledek[r]->setText(FromUtf8(table.ScoreRows[r].text));
    }
}

}  // namespace ostrel
