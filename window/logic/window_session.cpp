// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logic/window_session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "analysis/analyze.h"
#include "report/output_file.h"
#include "window/logic/match_report.h"
#include "window/logic/table_export.h"
#include "window/logic/window_layout.h"

namespace ostrel {
namespace {

// The busy cursor while it lives.
class BusyScope {
  public:
    explicit BusyScope(WindowFrontEnd& window) : window_(window) { window_.SetBusy(true); }
    ~BusyScope() { window_.SetBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    WindowFrontEnd& window_;
};

// Passes a run's messages on to the user and keeps their texts for the saved table.
class KeptMessages final : public MessageSink {
  public:
    KeptMessages(MessageSink& user, std::vector<std::string>& kept) : user_(user), kept_(kept) {
        kept_.clear();
    }
    void ShowMessage(std::string_view text, std::string_view title, MessageIcon icon) override {
        kept_.emplace_back(text);
        user_.ShowMessage(text, title, icon);
    }

  private:
    MessageSink& user_;
    std::vector<std::string>& kept_;
};

}  // namespace

WindowSession::WindowSession(WindowFrontEnd& window, BrowseLists& lists, const FolderReader& reader)
    : window_(window), lists_(lists), reader_(reader) {}

void WindowSession::Start() {
    window_.ShowInfoLine({StartInfoLine(), {}});
}

void WindowSession::OpenPath(const std::string& path) {
    // A log dropped on the results view is opened as if "O.K." had been pressed first.
    if (view_ == View::Results) Ok();
    if (reader_.Opens(path)) {
        lists_.OpenFolder(path);
        return;
    }
    const std::string name(FileNameOf(path));
    // Opening lists the folder afresh: the file may be newer than the list.
    if (lists_.OpenFolder(FolderOf(path)) && lists_.SelectFile(name)) {
        RunSelectedFile();
        return;
    }
    // Not in the list (another name pattern, or a folder that cannot be listed): analysed as
    // named.
    Analyze(path, name);
}

void WindowSession::RunSelectedFile() {
    const std::string name = lists_.SelectedFile();
    if (name.empty()) return;
    Analyze(AnalysisPath(lists_.Folder(), name), name);
}

void WindowSession::Analyze(const std::string& path, const std::string& fileName) {
    logPath_ = path;
    KeptMessages messages(window_.Messages(), runMessages_);
    const View view = [&] {
        const BusyScope busy(window_);
        AnalyzeLog(logPath_, record_, messages);
        const View after = ViewAfterRun(record_);
        serverLog_ = after == View::Results && IsServerLog(logPath_) && HoldsMatchEvents(logPath_);
        return after;
    }();
    if (view == View::Results) {
        shownFileName_ = fileName;
        ShowResults();
    } else if (view_ == View::Results) {
        Ok();  // the log shown, read again, has no table any more
    }
    const BusyScope busy(window_);
    TellOfMatchReport(logPath_, runMessages_.size(), view, window_.Messages());
}

void WindowSession::ShowResults() {
    window_.ShowResultsView(BuildResultsTable(record_));
    view_ = View::Results;
    const std::string note = serverLog_ ? ServerLogNote() : std::string(kLegendText);
    window_.ShowInfoLine(ResultsLine(shownFileName_, note));
}

void WindowSession::Ok() {
    window_.ShowBrowseView();
    view_ = View::Browse;
    window_.ShowInfoLine(ResultsLine(lists_.SelectedFile(), kLegendText));
}

InfoLine WindowSession::ResultsLine(std::string_view fileName, std::string_view note) const {
    return FittedResultsInfoLine(fileName, note, kLblInfoRect.width, [this](std::string_view text) {
        return window_.InfoLineWidth(text);
    });
}

void WindowSession::Do(Command command) {
    if (!Offered(command, view_)) return;
    switch (command) {
        case Command::CopyTable:
            window_.CopyToClipboard(CopiedTable(record_, kClipboardLineEnds));
            break;
        case Command::SaveTable:
            SaveTableAs();
            break;
        case Command::MatchReport:
            OpenMatchReport();
            break;
        case Command::SaveMatchReport:
            SaveMatchReport();
            break;
        case Command::Refresh:
            Refresh();
            break;
    }
}

void WindowSession::Refresh() {
    if (view_ == View::Results) {
        Analyze(logPath_, shownFileName_);
        return;
    }
    // The drives, the folder and its files again, the selected file kept selected while it is
    // listed; a folder that is gone gives way to the nearest one above it.
    const std::string selected = lists_.SelectedFile();
    lists_.ReadDrives();
    const std::string folder = FolderToRefresh(lists_.Folder(), kPathSeparator, reader_);
    if (!folder.empty()) lists_.OpenFolder(folder);
    if (!selected.empty()) lists_.SelectFile(selected);
}

void WindowSession::SaveTableAs() {
    SaveQuestion question{kSaveTableTitle, {}, lists_.Folder(), SavedTableName(logPath_)};
    for (const SavedType& type : kSavedTypes) question.types.push_back({type.filter, type.suffix});
    const std::optional<SaveAnswer> answer = window_.AskSavePath(question);
    if (!answer) return;
    const SavedType& type =
        answer->type < kSavedTypes.size() ? kSavedTypes[answer->type] : kSavedTypes.front();
    Save(SavedTable(type, record_, logPath_, runMessages_), answer->path, SavedThing::Table);
}

std::optional<std::string> WindowSession::MatchReportPage(std::string& logPath) {
    logPath = MatchReportLog(view_, logPath_, lists_.Folder(), lists_.SelectedFile());
    if (logPath.empty()) return std::nullopt;
    const BusyScope busy(window_);
    return ostrel::MatchReportPage(logPath, window_.Messages());
}

void WindowSession::OpenMatchReport() {
    std::string logPath;
    const std::optional<std::string> page = MatchReportPage(logPath);
    if (!page) return;
    // Replaced on each use, so that the folder holds one page per log.
    const std::string path = PathIn(window_.PageFolder(), MatchReportFileName(logPath));
    if (!Save(*page, path, SavedThing::MatchReport)) return;
    if (!window_.OpenPage(path)) {
        window_.Messages().ShowMessage(NoBrowserMessage(path), {}, MessageIcon::Information);
    }
}

void WindowSession::SaveMatchReport() {
    std::string logPath;
    const std::optional<std::string> page = MatchReportPage(logPath);
    if (!page) return;
    // Offered beside the log.
    const std::optional<SaveAnswer> answer =
        window_.AskSavePath({kSaveMatchReportTitle,
                             {{kMatchReportFilter, kMatchReportSuffix}},
                             FolderOf(logPath),
                             MatchReportFileName(logPath)});
    if (answer) Save(*page, answer->path, SavedThing::MatchReport);
}

bool WindowSession::Save(const std::string& bytes, const std::string& path, SavedThing thing) {
    // Written beside and renamed into place, so that nobody (a browser) sees half a file.
    const int error = [&] {
        const auto failure = [] { return errno != 0 ? errno : EIO; };
        OutputFile file(path);
        errno = 0;
        if (!file.Begin()) return failure();
        if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size()) {
            return failure();
        }
        return file.Commit() ? 0 : failure();
    }();
    if (error == 0) return true;
    window_.Messages().ShowMessage(CannotSaveMessage(thing, path, std::strerror(error)), {},
                                   MessageIcon::Information);
    return false;
}

}  // namespace ostrel
