// What the results view offers besides the table: copying it, saving it as text, CSV or JSON,
// and the log's match report page, opened in the web browser or saved. Its actions sit on the
// view's context menu and answer their shortcuts while the view is shown; every file is written
// in one place, whole or not at all.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/match_record.h"
#include "window/logic/window_texts.h"

class QAction;
class QKeySequence;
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
    // Adds the actions to window, disabled until the results view shows. "Save table as…"
    // opens in the folder that browsing shows.
    ResultsExport(QWidget* window, const AnalysedLog& log, std::function<QString()> shownFolder);

    void SetMessageSink(MessageSink& messages) { messages_ = &messages; }
    void SetEnabled(bool enabled);
    const QList<QAction*>& Actions() const { return actions_; }

    QAction* ActMatchReport = nullptr;  // Ctrl+M
    QAction* ActSaveMatchReport = nullptr;

  private:
    QAction* AddAction(std::string_view text, const QKeySequence& shortcut,
                       void (ResultsExport::*handler)());
    void CopyTable();
    void SaveTableAs();
    void MatchReport_Click();
    void SaveMatchReport_Click();
    std::optional<std::string> MatchReportPage();
    // Writes bytes to path; tells the user and returns false when that fails.
    bool SaveOrSay(const std::string& bytes, const QString& path, SavedThing thing);

    QWidget* window_;
    const AnalysedLog& log_;
    std::function<QString()> shownFolder_;
    MessageSink* messages_ = nullptr;
    QList<QAction*> actions_;
};

}  // namespace ostrel
