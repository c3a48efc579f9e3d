// SPDX-License-Identifier: GPL-3.0-or-later
// The results view: the results table's labels, the column header with its captions and arrow,
// "O.K." and "Matches" (the match report), shown and hidden as one.
#pragma once

#include <QWidget>
#include <array>

#include "analysis/match_record.h"

class QLabel;
class QPushButton;

namespace ostrel {

struct ResultsTable;
class TableLabel;

class ResultsView final : public QWidget {
    Q_OBJECT

  public:
    // Covers the whole window, so that the labels stand at the window's own coordinates; it
    // draws nothing of its own. Starts hidden.
    explicit ResultsView(QWidget* window);

    // Gives the header and the first rows the table's texts and colours, shows those rows and
    // hides the others.
    void ShowTable(const ResultsTable& table);

    QPushButton* CmdOK = nullptr;
    QPushButton* CmdMatches = nullptr;
    QLabel* LblSipkaDolu = nullptr;
    QLabel* LblText = nullptr;
    QLabel* LblText2 = nullptr;
    TableLabel* LblIDs = nullptr;
    std::array<TableLabel*, kPlayerLimit> LblHrac{};
    std::array<TableLabel*, kPlayerLimit> LblVysledek{};
};

}  // namespace ostrel
