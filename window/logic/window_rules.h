// What the main window decides, apart from how it draws: the path handed to the analysis, the
// view shown after a run, and which key presses close the window, start a run or close a
// message box.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "analysis/match_record.h"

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

// A file name without its last suffix: "qconsole.log" gives "qconsole", "a.b.log" "a.b".
std::string_view BaseNameOf(std::string_view fileName);

enum class View { Browse, Results };

// The view after a run: the results when it found 1 to 16 players (also when the unlisted-
// player message stopped it), else the window stays in the browse view.
View ViewAfterRun(const MatchRecord& record);

// How many rows of LblHrac and LblVysledek the results view shows.
std::size_t ShownRows(const MatchRecord& record);

// The keys the window acts on, and whether a press is a repeat of a held key.
enum class Key { Escape, Enter, Other };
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

}  // namespace ostrel
