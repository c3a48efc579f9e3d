// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the browse view to pick a log and the results view with its table, each a
// unit of its own, over the two pictures and the info line. It lays the units out, runs the
// analysis on the chosen log and switches between the views; what it shows and when is decided
// by the window's shared rules. A log also comes in from the command line or dropped on the
// window; the context menus copy and save the table and the match report, "Matches" and Ctrl+M
// open the match report in either view, and F5 reads the shown log or folder again.
#pragma once

#include <QByteArray>
#include <QWidget>

#include "window/logic/window_rules.h"
#include "window/message_box_sink.h"
#include "window/results_export.h"

class QAction;
class QLabel;

namespace ostrel {

class BrowsePanel;
class ResultsView;

class FrmMain final : public QWidget {
    Q_OBJECT

  public:
    explicit FrmMain(QWidget* parent = nullptr);

    // Where the analysis' messages go; message boxes over this window unless replaced.
    void SetMessageSink(MessageSink& messages);

    // Opens path as the desktop opens a file: a folder is browsed; a file is selected in its
    // folder and analysed as a click on it would be. Bytes as the file system names them.
    void OpenPath(const QByteArray& path);

    // The two views, each shown and hidden as one, with their controls by name.
    BrowsePanel* Browse = nullptr;
    ResultsView* Results = nullptr;
    // What both views show.
    QLabel* LblInfo = nullptr;
    QLabel* ImgKPmotiv = nullptr;
    QLabel* ImgTolmar = nullptr;
    // The match report actions, on the context menus of both views; Ctrl+M opens the report.
    QAction* ActMatchReport = nullptr;
    QAction* ActSaveMatchReport = nullptr;
    // F5.
    QAction* ActRefresh = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void CreateControls();
    void Form_Initialize();
    void Form_Load();
    bool Form_KeyDown(const QKeyEvent& event);
    void Files_Click();
    void CmdOK_Click();
    void Analyze(const QByteArray& path, const QString& fileName);
    void ShowResults(const QString& fileName);
    void Refresh();

    // The last run; every run overwrites its record in place.
    AnalysedLog log_;
    View view_ = View::Browse;
    QString shownFileName_;  // in the results view
    ResultsExport* export_ = nullptr;
    MessageBoxSink messageBoxes_{this};
    MessageSink* messages_ = &messageBoxes_;
    bool loaded_ = false;
};

}  // namespace ostrel
