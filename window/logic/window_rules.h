// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window decides, apart from how it draws: the path handed to the analysis, the
// view shown after a run, which key presses close the window, start a run or close a message
// box, and the commands of both views with their keys and menu entries.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/match_record.h"
#include "window/logic/window_texts.h"

namespace ostrel {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The path of a file clicked in Files: the folder of Dirs, a separator and the name. The
// separator is always added, also after a root that ends in one ("//name" and "C:\\name" name
// the same file).
std::string AnalysisPath(std::string_view folder, std::string_view name);

// The name of the file at path, without its folder.
std::string_view FileNameOf(std::string_view path);

// The folder of the file at path: path without the name, and without the separator before it
// unless that ends a root. "/a/b.log" gives "/a", "/b.log" "/", "C:\b.log" "C:\".
std::string FolderOf(std::string_view path);

// The path of name in folder, with one separator between, whether or not folder ends in one.
std::string PathIn(std::string_view folder, std::string_view name);

// A file name without its last suffix: "qconsole.log" gives "qconsole", "a.b.log" "a.b".
std::string_view BaseNameOf(std::string_view fileName);

enum class View { Browse, Results };

// The view after a run: the results when it found 1 to 16 players (also when the unlisted-
// player message stopped it), else the window stays in the browse view.
View ViewAfterRun(const MatchRecord& record);

// How many rows of LblHrac and LblVysledek the results view shows.
std::size_t ShownRows(const MatchRecord& record);

// The keys the window acts on, and whether a press is a repeat of a held key.
enum class Key { Escape, Enter, F5, C, M, Other };
struct KeyPress {
    Key key = Key::Other;
    bool autoRepeat = false;
};

// Key preview: the window sees every press first; Escape closes it from either view.
bool ClosesWindow(KeyPress press);

// What Enter does in Files.
enum class FilesKeyAction {
    PassOn,  // the list handles the key itself
    Run,     // analyse the selected file, as a click would
    Swallow  // a held Enter: taken, but no run, or each repeat would close the run's message
             // box and start the run again
};
FilesKeyAction FilesKeyDown(KeyPress press, bool fileSelected);

// Whether an open message box takes a key press: only a fresh one, or a key still held from
// before (the Enter that started the run) would close the message unread.
bool MessageBoxTakes(KeyPress press);

// What the window does besides a run and the table itself, in either view.
enum class Command { CopyTable, SaveTable, MatchReport, SaveMatchReport, Refresh };

// The key of a command: key, with Ctrl held when control; Key::Other for none. A held key
// does its command once.
struct CommandKey {
    Key key = Key::Other;
    bool control = false;
};

struct CommandRow {
    Command command;
    std::string_view text;  // its entry on the view's context menu; empty for none
    CommandKey key;
    bool inBrowse;   // works while browsing, on the file selected in Files
    bool inResults;  // works in the results view, on the log shown
};

// The commands in the order of the context menus. Browsing, the menu opens on a file of Files;
// in the results view, anywhere. F5 analyses the shown log again, or reads the folder and the
// drives again while browsing.
inline constexpr std::array<CommandRow, 5> kCommands = {{
    {Command::CopyTable, kCopyTableText, {Key::C, true}, false, true},
    {Command::SaveTable, kSaveTableText, {}, false, true},
    {Command::MatchReport, kMatchReportText, {Key::M, true}, true, true},
    {Command::SaveMatchReport, kSaveMatchReportText, {}, true, true},
    {Command::Refresh, {}, {Key::F5, false}, true, true},
}};
// A command's row stands at its number.
constexpr bool RowsInCommandOrder() {
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        if (kCommands[i].command != static_cast<Command>(i)) return false;
    }
    return true;
}
static_assert(RowsInCommandOrder());

constexpr const CommandRow& CommandOf(Command command) {
    return kCommands[static_cast<std::size_t>(command)];
}
// Whether command works in view.
bool Offered(Command command, View view);
// The entries of view's context menu: the commands it offers that have a text, in order.
std::vector<Command> MenuCommands(View view);
// A command's key as menus and messages name it: "Ctrl+M", "F5"; empty for none.
std::string KeyName(CommandKey key);
// The command that key does in view, if any: Ctrl+C only shows the table's copy, plain C none.
std::optional<Command> CommandForKey(CommandKey key, View view);

// The log that the match report commands read: the one shown in the results view; while
// browsing, the file selected in Files (folder and name as AnalysisPath joins them), or none
// (empty) when no file is selected.
std::string MatchReportLog(View view, std::string_view shownLog, std::string_view folder,
                           std::string_view selectedFile);

}  // namespace ostrel
