// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/results_export.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include "window/busy_cursor.h"
#include "window/key_press.h"
#include "window/logic/match_report.h"
#include "window/logic/table_export.h"
#include "window/logic/window_rules.h"
#include "window/qt_text.h"

namespace ostrel {
namespace {

// Paths and file names here are bytes as the file system names them, so they go through Qt's file
// name decoding, while texts made for display go through FromUtf8.
QString FromBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// Where "Match report…" writes a page of that file name: in the user's cache folder, made if
// missing.
QString CachedMatchReportPath(const QString& pageFileName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                           QStringLiteral("/reports");
    // Makes missing parent folders too and is content when the folder exists. A failure is not
    // reported here: the page then cannot be opened for writing, and SaveOrSay tells the user.
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + pageFileName;
}

}  // namespace

// log is kept by reference, so a command works on the run that is current when it is triggered;
// log must outlive this object. The window is the QObject parent and deletes it. The message sink
// starts as null, so SetMessageSink has to be called before a command that can show a message or
// make a report.
ResultsExport::ResultsExport(QWidget* window, const AnalysedLog& log,
                             std::function<QString()> shownFolder,
                             std::function<std::string()> matchReportLog)
    : QObject(window),
      window_(window),
      log_(log),
      shownFolder_(std::move(shownFolder)),
      matchReportLog_(std::move(matchReportLog)) {
    // The order of these calls is the order of the entries that MenuActions returns.
    AddAction(Command::CopyTable, &ResultsExport::CopyTable);
    AddAction(Command::SaveTable, &ResultsExport::SaveTableAs);
    ActMatchReport = AddAction(Command::MatchReport, &ResultsExport::MatchReport_Click);
    ActSaveMatchReport = AddAction(Command::SaveMatchReport, &ResultsExport::SaveMatchReport_Click);
    // Has to follow the AddAction calls, because SetView reaches just the actions already in
    // actions_.
    SetView(View::Browse);
}

// A command's action: on the context menu, by its key while a view it works in is shown.
QAction* ResultsExport::AddAction(Command command, void (ResultsExport::*handler)()) {
    const CommandRow& row = CommandOf(command);
    auto* action = new QAction(FromUtf8(row.text), window_);
    action->setShortcut(ShortcutOf(row.key));
    action->setShortcutContext(Qt::WindowShortcut);
    // Holding the key down must not run the command again and again.
    action->setAutoRepeat(false);
    connect(action, &QAction::triggered, this, handler);
    // Attaches the action to the window itself, so its key works without a context menu having
    // been opened.
    window_->addAction(action);
    actions_.append({command, action});
    return action;
}

// A disabled QAction does not answer its shortcut, so this switches the keys. MenuActions uses the
// same Offered test, which keeps menu and keys in agreement.
void ResultsExport::SetView(View view) {
    for (const auto& [command, action] : actions_) action->setEnabled(Offered(command, view));
}

QList<QAction*> ResultsExport::MenuActions(View view) const {
    QList<QAction*> offered;
    for (const auto& [command, action] : actions_) {
        if (Offered(command, view)) offered.append(action);
    }
    return offered;
}

void ResultsExport::CopyTable() {
    QGuiApplication::clipboard()->setText(
        FromUtf8(CopiedTable(log_.record, ClipboardLineEnds::Lf)));
}

void ResultsExport::SaveTableAs() {
    QFileDialog dialog(window_, FromUtf8(kSaveTableTitle));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    // filters has the order of kSavedTypes, so an index found in one is valid in the other.
    for (const SavedType& type : kSavedTypes) filters.append(FromUtf8(type.filter));
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(FromUtf8(kSavedTypes[0].suffix));
    // Keeps the default suffix in step with the type chosen while the dialog is open. An unknown
    // filter gives indexOf -1, which as std::size_t is huge and fails the range check. Capturing
    // locals by reference works because dialog and filters live until exec has returned.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters](const QString& f) {
        const auto index = static_cast<std::size_t>(filters.indexOf(f));
        if (index < kSavedTypes.size())
            dialog.setDefaultSuffix(FromUtf8(kSavedTypes[index].suffix));
    });
    dialog.setDirectory(shownFolder_());
    // Without a suffix: the dialog adds the one of the type chosen.
    dialog.selectFile(FromBytes(SavedTableName(log_.path)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;

    // The type is read again from the closed dialog, since it decides the format of the contents
    // and not just the suffix. A filter that is not found falls back to the first type.
    const auto index = static_cast<std::size_t>(filters.indexOf(dialog.selectedNameFilter()));
    const SavedType& type = index < kSavedTypes.size() ? kSavedTypes[index] : kSavedTypes[0];
    SaveOrSay(SavedTable(type, log_.record, log_.path, log_.messages),
              dialog.selectedFiles().first(), SavedThing::Table);
}

// The three steps must succeed in this order. When one fails, QSaveFile drops its temporary file
// without touching what was at path before, and its errorString gives the reason shown to the
// user.
bool ResultsExport::SaveOrSay(const std::string& bytes, const QString& path, SavedThing thing) {
    // Written beside and renamed into place, so that nobody (a browser) sees half a file.
    QSaveFile file(path);
    // A write that takes fewer bytes than given counts as a failure, so commit is not reached with
    // a shortened file.
    if (file.open(QIODevice::WriteOnly) &&
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
            static_cast<qint64>(bytes.size()) &&
        file.commit()) {
        return true;
    }
    messages_->ShowMessage(
        CannotSaveMessage(thing, path.toStdString(), file.errorString().toStdString()), {},
        MessageIcon::Information);
    return false;
}

// logPath is an output: the callers derive the page's file name from it. With no log named the
// result is empty and no message is shown.
std::optional<std::string> ResultsExport::MatchReportPage(std::string& logPath) {
    logPath = matchReportLog_();
    if (logPath.empty()) return std::nullopt;
    // Lives until this method returns, so it covers the making of the page but not the callers'
    // save dialog or browser.
    const BusyCursor busy;
    // The qualifier picks the free function; without it the name would mean this method.
    return ostrel::MatchReportPage(logPath, *messages_);
}

void ResultsExport::MatchReport_Click() {
    std::string logPath;
    const std::optional<std::string> page = MatchReportPage(logPath);
    if (!page) return;
    const QString path = CachedMatchReportPath(FromBytes(MatchReportFileName(logPath)));
    if (!SaveOrSay(*page, path, SavedThing::MatchReport)) return;
    // The page has to be on disk before this call, as the browser gets just its address. If
    // nothing opens it, the file stays in the cache folder and the message names its path.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        messages_->ShowMessage(NoBrowserMessage(path.toStdString()), {}, MessageIcon::Information);
    }
}

void ResultsExport::SaveMatchReport_Click() {
    std::string logPath;
    // Made before the user is asked for a name, so that a log without a page does not bring up a
    // dialog.
    const std::optional<std::string> page = MatchReportPage(logPath);
    if (!page) return;
    const QString suggested =
        QFileInfo(FromBytes(logPath)).dir().filePath(FromBytes(MatchReportFileName(logPath)));
    const QString path = QFileDialog::getSaveFileName(window_, FromUtf8(kSaveMatchReportTitle),
                                                      suggested, FromUtf8(kMatchReportFilter));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) SaveOrSay(*page, path, SavedThing::MatchReport);
}

}  // namespace ostrel
