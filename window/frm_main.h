// The main window: drive, directory and file lists to pick a log (the browse view), and the
// table of the analysed log (the results view), with "O.K." to go back.
#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "analysis/match_record.h"
#include "window/message_box_sink.h"

class QAction;
class QLabel;
class QPushButton;

namespace ostrel {

class DirList;
class DriveList;
class FileList;

class FrmMain final : public QWidget {
    Q_OBJECT

  public:
    explicit FrmMain(QWidget* parent = nullptr);

    // Where the analysis' messages go; message boxes over this window unless replaced.
    void SetMessageSink(MessageSink& messages) { messages_ = &messages; }

    DriveList* Drives = nullptr;
    DirList* Dirs = nullptr;
    FileList* Files = nullptr;
    QPushButton* CmdOK = nullptr;
    QLabel* LblSipkaDolu = nullptr;
    QLabel* LblText = nullptr;
    QLabel* LblText2 = nullptr;
    QLabel* LblIDs = nullptr;
    std::array<QLabel*, kPlayerLimit> LblHrac{};
    std::array<QLabel*, kPlayerLimit> LblVysledek{};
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

  private:
    void CreateControls();
    void Form_Initialize();
    void Form_Load();
    bool Form_KeyDown(int keyCode);
    void Drives_Change();
    void Dirs_Change();
    void Files_Click();
    void CmdOK_Click();
    void ShowResults(const QString& fileName);
    void MatchReport_Click();
    void SaveMatchReport_Click();
    std::optional<std::string> MatchReportPage();
    bool WriteMatchReportOrSay(const std::string& page, const QString& path);

    // The one match record of the program; every run overwrites it in place.
    MatchRecord record_;
    MessageBoxSink messageBoxes_{this};
    MessageSink* messages_ = &messageBoxes_;
    bool loaded_ = false;
    QString logPath_;  // the log whose table the results view shows
};

}  // namespace ostrel
