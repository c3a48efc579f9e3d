// The main window: drive, directory and file lists to pick a log (the browse view), and the
// table of the analysed log (the results view), with "O.K." to go back. A log also comes in
// from the command line or dropped on the window; the results view's context menu copies and
// saves the table, and opens or saves the log's match report page.
#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/match_record.h"
#include "window/message_box_sink.h"

class QAction;
class QKeySequence;
class QLabel;
class QPushButton;

namespace ostrel {

class DirList;
class DriveList;
class FileList;
class TableLabel;

class FrmMain final : public QWidget {
    Q_OBJECT

  public:
    explicit FrmMain(QWidget* parent = nullptr);

    // Where the analysis' messages go; message boxes over this window unless replaced.
    void SetMessageSink(MessageSink& messages) { messages_ = &messages; }

    // Opens path as the desktop opens a file: a folder is browsed; a file is selected in its
    // folder and analysed as a click on it would be. Bytes as the file system names them.
    void OpenPath(const QByteArray& path);

    DriveList* Drives = nullptr;
    DirList* Dirs = nullptr;
    FileList* Files = nullptr;
    QPushButton* CmdOK = nullptr;
    QLabel* LblSipkaDolu = nullptr;
    QLabel* LblText = nullptr;
    QLabel* LblText2 = nullptr;
    TableLabel* LblIDs = nullptr;
    std::array<TableLabel*, kPlayerLimit> LblHrac{};
    std::array<TableLabel*, kPlayerLimit> LblVysledek{};
    QLabel* LblInfo = nullptr;
    QLabel* ImgKPmotiv = nullptr;
    QLabel* ImgTolmar = nullptr;
    // The results view's match report actions, in its context menu; Ctrl+M opens the report.
    QAction* ActMatchReport = nullptr;
    QAction* ActSaveMatchReport = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void CreateControls();
    void CreateResultsActions();
    QAction* AddResultsAction(const QString& text, const QKeySequence& shortcut,
                              void (FrmMain::*handler)());
    void Form_Initialize();
    void Form_Load();
    bool Form_KeyDown(int keyCode);
    void Drives_Change();
    void Dirs_Change();
    void Files_Click();
    void CmdOK_Click();
    void Analyze(const QByteArray& path, const QString& fileName);
    void ShowResults(const QString& fileName);
    void SetResultsShown(bool shown);
    void CopyTable();
    void SaveTableAs();
    void MatchReport_Click();
    void SaveMatchReport_Click();
    std::optional<std::string> MatchReportPage();
    bool WriteMatchReportOrSay(const std::string& page, const QString& path);

    // The one match record of the program; every run overwrites it in place.
    MatchRecord record_;
    // The path of the last run and the messages it showed, for the saved table.
    std::string analysedPath_;
    std::vector<std::string> runMessages_;
    MessageBoxSink messageBoxes_{this};
    MessageSink* messages_ = &messageBoxes_;
    // What the results view offers, on its context menu and by shortcut.
    QList<QAction*> resultsActions_;
    bool loaded_ = false;
};

}  // namespace ostrel
