// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with Qt: the browse view to pick a log and the results view with its table,
// each a unit of its own, over the two pictures and the info line. It lays the units out and
// hands clicks, keys, drops and menu choices to the window session, which decides what is shown
// and when; it shows what the session asks, as the session's front end. A log also comes in
// from the command line or dropped on the window.
#pragma once

#include <QByteArray>
#include <QWidget>
#include <memory>

#include "window/logic/window_session.h"
#include "window/qt/message_box_sink.h"

class QAction;
class QLabel;

namespace ostrel {

class BrowsePanel;
class CommandActions;
class ResultsView;

class FrmMain final : public QWidget, public WindowFrontEnd {
    Q_OBJECT

  public:
    explicit FrmMain(QWidget* parent = nullptr);
    ~FrmMain() override;

    // Where the analysis' messages go; message boxes over this window unless replaced.
    void SetMessageSink(MessageSink& messages) { messages_ = &messages; }

    // Opens path as the desktop opens a file: a folder is browsed; a file is selected in its
    // folder and analysed as a click on it would be. Bytes as the file system names them,
    // relative to the current folder or absolute.
    void OpenPath(const QByteArray& path);

    // The two views, each shown and hidden as one, with their controls by name.
    BrowsePanel* Browse = nullptr;
    ResultsView* Results = nullptr;
    // What both views show.
    QLabel* LblInfo = nullptr;
    QLabel* ImgKPmotiv = nullptr;
    QLabel* ImgTolmar = nullptr;
    // The match report commands, on the context menus of both views (Ctrl+M opens the
    // report), and F5.
    QAction* ActMatchReport = nullptr;
    QAction* ActSaveMatchReport = nullptr;
    QAction* ActRefresh = nullptr;

    // The session's front end.
    void ShowBrowseView() override;
    void ShowResultsView(const ResultsTable& table) override;
    void ShowInfoLine(const InfoLine& line) override;
    int InfoLineWidth(std::string_view text) const override;
    MessageSink& Messages() override { return *messages_; }
    std::optional<SaveAnswer> AskSavePath(const SaveQuestion& question) override;
    std::string PageFolder() override;
    bool OpenPage(const std::string& path) override;
    void CopyToClipboard(const std::string& text) override;
    void SetBusy(bool busy) override;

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

    MessageBoxSink messageBoxes_{this};
    MessageSink* messages_ = &messageBoxes_;
    CommandActions* commands_ = nullptr;
    std::unique_ptr<WindowSession> session_;
    bool loaded_ = false;
};

}  // namespace ostrel
