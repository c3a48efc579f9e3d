// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's flow, once for every front end: the session owns the log shown and the view,
// and takes the steps of a user's work: open a path, run the analysis on a file, show its table
// or its messages and the word of its match report, go back with "O.K.", read again with F5,
// copy and save the table, open and save the match report. A front end draws the window and
// hands the session its clicks and keys; it answers the session through two small interfaces:
// the window (show a view, a message, ask a save path, open a page, a busy scope) and the
// browse view's lists.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/match_record.h"
#include "analysis/messages.h"
#include "results/results_table.h"
#include "window/logic/folder_listing.h"
#include "window/logic/window_rules.h"
#include "window/logic/window_texts.h"

namespace ostrel {

// A type a save dialog offers: its filter ("CSV (*.csv)") and the suffix it adds.
struct FileType {
    std::string_view filter;
    std::string_view suffix;
};

// What a save dialog asks: its title, the types it offers (the first one chosen at first), the
// folder it opens in and the name it suggests (bytes, as the file system names them).
struct SaveQuestion {
    std::string_view title;
    std::vector<FileType> types;
    std::string folder;
    std::string name;
};

// The user's answer: the path (bytes) and the number of the type chosen.
struct SaveAnswer {
    std::string path;
    std::size_t type = 0;
};

// The window as the session sees it. Texts come in UTF-8, paths as bytes.
class WindowFrontEnd {
  public:
    virtual ~WindowFrontEnd() = default;

    // Shows the lists and hides the results view.
    virtual void ShowBrowseView() = 0;
    // Hides the lists and shows the results view with the table: its header and first rows.
    virtual void ShowResultsView(const ResultsTable& table) = 0;
    virtual void ShowInfoLine(const InfoLine& line) = 0;
    // The width of text in LblInfo, in pixels.
    virtual int InfoLineWidth(std::string_view text) const = 0;

    // Message boxes over the window.
    virtual MessageSink& Messages() = 0;
    // The save dialog; nothing when the user cancels it.
    virtual std::optional<SaveAnswer> AskSavePath(const SaveQuestion& question) = 0;
    // The folder where an opened match report page is written, made when missing.
    virtual std::string PageFolder() = 0;
    // Opens the page at path in the desktop's web browser; false when nothing opened it.
    virtual bool OpenPage(const std::string& path) = 0;
    virtual void CopyToClipboard(const std::string& text) = 0;
    // The busy cursor, on (true) while the session reads a log.
    virtual void SetBusy(bool busy) = 0;
};

// The browse view's lists: the drive selector (Drives), the folders (Dirs) and the files (Files).
class BrowseLists {
  public:
    virtual ~BrowseLists() = default;

    // Lists folder afresh in Dirs and its files in Files, and selects its drive; false, with
    // everything as it was, when folder cannot be listed.
    virtual bool OpenFolder(const std::string& folder) = 0;
    // Selects the file of that name in Files; false when it is not listed.
    virtual bool SelectFile(const std::string& name) = 0;
    // The folder listed.
    virtual std::string Folder() const = 0;
    // The name of the file selected in Files; empty when none is.
    virtual std::string SelectedFile() const = 0;
    // Reads the drives again and selects the one that holds the folder listed.
    virtual void ReadDrives() = 0;
};

class WindowSession {
  public:
    // The front end, its lists and the reader they list folders with live as long as the
    // session.
    WindowSession(WindowFrontEnd& window, BrowseLists& lists, const FolderReader& reader);

    // The window has shown: the prompt on the info line.
    void Start();
    // Opens path (absolute) as the desktop opens a file: a folder is browsed; a file is
    // selected in its folder and analysed as a click on it would be, or, when it is not
    // listed there, analysed as named. From the results view as after "O.K.".
    void OpenPath(const std::string& path);
    // A click on the file selected in Files, or Enter on it: analyses it.
    void RunSelectedFile();
    // "O.K.": back to browsing.
    void Ok();
    // A command of the view shown, from its key, its menu entry or its button; nothing in a
    // view it does not work in.
    void Do(Command command);

    View ShownView() const { return view_; }

  private:
    void Analyze(const std::string& path, const std::string& fileName);
    void ShowResults();
    void Refresh();
    void SaveTableAs();
    void OpenMatchReport();
    void SaveMatchReport();
    // The page of the log the match report commands read now, with that log's path.
    std::optional<std::string> MatchReportPage(std::string& logPath);
    // Writes bytes to path whole or not at all; tells the user and returns false when that
    // fails.
    bool Save(const std::string& bytes, const std::string& path, SavedThing thing);
    InfoLine ResultsLine(std::string_view fileName, std::string_view note) const;

    WindowFrontEnd& window_;
    BrowseLists& lists_;
    const FolderReader& reader_;

    View view_ = View::Browse;
    // The last run: its record (every run overwrites it in place), the path it read and the
    // messages it showed.
    MatchRecord record_;
    std::string logPath_;
    std::vector<std::string> runMessages_;
    std::string shownFileName_;  // in the results view
    bool serverLog_ = false;     // the log shown is a server's, with a match report
};

}  // namespace ostrel
