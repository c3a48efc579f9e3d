// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/results_view.h"

#include <QLabel>
#include <QPushButton>

#include "results/results_table.h"
#include "window/logic/match_report.h"
#include "window/logic/window_texts.h"
#include "window/qt/colors.h"
#include "window/qt/qt_text.h"
#include "window/qt/table_label.h"
#include "window/qt/window_fonts.h"

namespace ostrel {
namespace {

// Creates the results labels and buttons once at fixed places, then reuses them for each table.
// The constructor makes a pair of labels for each of the kPlayerLimit rows, and ShowTable changes
// only their texts, colours and visibility. NewLabel gives a common starting look that later calls
// override, so they must follow it. Showing the view itself is left to the caller.
template <typename Label = QLabel>
Label* NewLabel(QWidget* parent, ControlRect geometry, const QFont& font) {
    auto* label = new Label(parent);
    label->setGeometry(ToRect(geometry));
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
    CmdOK->setGeometry(ToRect(kCmdOKRect));
    CmdOK->setFont(fonts.Button);
    CmdMatches = new QPushButton(FromUtf8(kMatchesText), this);
    CmdMatches->setGeometry(ToRect(kCmdMatchesRect));
    CmdMatches->setFont(fonts.Button);
    CmdMatches->setToolTip(FromUtf8(MatchesTip()));

    LblSipkaDolu = NewLabel(this, kLblSipkaDoluRect, fonts.Arrow);
    LblSipkaDolu->setText(fonts.ArrowText);
    LblText = NewLabel(this, kLblTextRect, fonts.Window);
    LblText->setText(FromUtf8(kIdText));
    LblText2 = NewLabel(this, kLblText2Rect, fonts.Window);
    LblText2->setText(FromUtf8(kIdArrowText));
    LblText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblIDs = NewLabel<TableLabel>(this, kLblIDsRect, fonts.Window);
    SetBackground(LblIDs, ToColor(kHeaderBackColor));

    for (std::size_t r = 0; r < LblHrac.size(); ++r) {
        LblHrac[r] = NewLabel<TableLabel>(this, LblHracRect(r), fonts.List);
        SetBackground(LblHrac[r], ToColor(kLblHracBackColor));
        LblVysledek[r] = NewLabel<TableLabel>(this, LblVysledekRect(r), fonts.Window);
        SetBackground(LblVysledek[r], ToColor(LblVysledekBackColor(r)));
    }
    // A child that was never explicitly hidden would appear together with its parent window.
    hide();
}

void ResultsView::ShowTable(const ResultsTable& table) {
    // PlayerLabels alone sets the row count. It must not exceed kPlayerLimit, and ScoreRows needs
    // at least as many entries, since the loops below index without checking.
    const std::size_t rows = table.PlayerLabels.size();
    for (std::size_t r = 0; r < LblHrac.size(); ++r) {
        // With 3 players, rows 0 to 2 are shown and the rest hidden, so rows left from a longer
        // table disappear, though they keep their old text.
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
        // Only background and text change here; score labels keep the text colour NewLabel gave
        // them.
        SetBackground(LblVysledek[r], ToColor(table.ScoreRows[r].background));
        LblVysledek[r]->setText(FromUtf8(table.ScoreRows[r].text));
    }
}

}  // namespace ostrel
