// SPDX-License-Identifier: GPL-3.0-or-later
// What the window offers besides the table: copying it, saving it as text, CSV or JSON, and a
// log's match report page, opened in the web browser or saved. Its actions sit on the context
// menus and answer their keys in the views the window's commands name; every file is written in
// one place, whole or not at all.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/match_record.h"
#include "window/logic/window_rules.h"
#include "window/logic/window_texts.h"

class QAction;
class QWidget;

namespace ostrel {

class MessageSink;

// The last run: its record, the path it read (bytes, as the file system names it) and the
// messages it showed.
struct AnalysedLog {
    MatchRecord record;
    std::string path;
    std::vector<std::string> messages;
};

class ResultsExport final : public QObject {
    Q_OBJECT

  public:
    // Adds the actions to window, each enabled in the views it works in, starting with the
    // browse view. "Save table as…" opens in the folder that browsing shows; the match report
    // is made of the log that matchReportLog names (nothing when it names none).
    ResultsExport(QWidget* window, const AnalysedLog& log, std::function<QString()> shownFolder,
                  std::function<std::string()> matchReportLog);

    void SetMessageSink(MessageSink& messages) { messages_ = &messages; }
    void SetView(View view);
    // The context menu's actions in view.
    QList<QAction*> MenuActions(View view) const;

    QAction* ActMatchReport = nullptr;
    QAction* ActSaveMatchReport = nullptr;

  private:
    QAction* AddAction(Command command, void (ResultsExport::*handler)());
    void CopyTable();
    void SaveTableAs();
    void MatchReport_Click();
    void SaveMatchReport_Click();
    // The page of the log that matchReportLog names, with that log's path.
    std::optional<std::string> MatchReportPage(std::string& logPath);
    // Writes bytes to path; tells the user and returns false when that fails.
    bool SaveOrSay(const std::string& bytes, const QString& path, SavedThing thing);

    QWidget* window_;
    const AnalysedLog& log_;
    std::function<QString()> shownFolder_;
    std::function<std::string()> matchReportLog_;
    MessageSink* messages_ = nullptr;
    QList<std::pair<Command, QAction*>> actions_;
};

}  // namespace ostrel
