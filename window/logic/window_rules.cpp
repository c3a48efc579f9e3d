// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logic/window_rules.h"

namespace ostrel {

// Holds the window's decisions as functions without state: some split and join paths, the others
// map a record, a view or a key press to what happens next. The commands' rules read the shared
// table kCommands, and both the menu and the keys go through Offered, so the two agree on what
// works in a view.
std::string AnalysisPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += kPathSeparator;
    path += name;
    return path;
}

std::string_view FileNameOf(std::string_view path) {
    // Windows paths may use either slash; elsewhere a backslash is an ordinary character of a
    // name. The result points into path and lives no longer than its text.
    const std::size_t slash = path.find_last_of(kPathSeparator == '/' ? "/" : "\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(std::string_view path) {
    // The folder is what remains before the name: "/a/b.log" has 8 characters, the name 5, which
    // leaves "/a/" and then "/a". A bare name leaves it empty.
    std::string_view folder = path.substr(0, path.size() - FileNameOf(path).size());
    // "/" and "C:\" keep their separator: without it they would name another folder.
    const bool root = folder.size() == 1 || (folder.size() == 3 && folder[1] == ':');
    if (!root && !folder.empty()) folder.remove_suffix(1);
    return std::string(folder);
}

std::string PathIn(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.ends_with(kPathSeparator)) path += kPathSeparator;
    path += name;
    return path;
}

std::string_view BaseNameOf(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    // Without a dot the whole name stays; ".log" gives an empty one.
    return dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
}

View ViewAfterRun(const MatchRecord& record) {
    return HasResults(record) ? View::Results : View::Browse;
}

std::size_t ShownRows(const MatchRecord& record) {
    return HasResults(record) ? static_cast<std::size_t>(record.PlayerCount) : 0;
}

bool ClosesWindow(KeyPress press) {
    return press.key == Key::Escape;
}

FilesKeyAction FilesKeyDown(KeyPress press, bool fileSelected) {
    if (press.key != Key::Enter || !fileSelected) return FilesKeyAction::PassOn;
    return press.autoRepeat ? FilesKeyAction::Swallow : FilesKeyAction::Run;
}

bool MessageBoxTakes(KeyPress press) {
    return !press.autoRepeat;
}

bool Offered(Command command, View view) {
    const CommandRow& row = CommandOf(command);
    return view == View::Browse ? row.inBrowse : row.inResults;
}

std::vector<Command> MenuCommands(View view) {
    std::vector<Command> entries;
    for (const CommandRow& row : kCommands) {
        // Refresh has no text and so no entry: browsing gives two entries, the results view four.
        if (!row.text.empty() && Offered(row.command, view)) entries.push_back(row.command);
    }
    return entries;
}

std::string KeyName(CommandKey key) {
    std::string name;
    switch (key.key) {
        case Key::F5:
            name = "F5";
            break;
        case Key::C:
            name = "C";
            break;
        case Key::M:
            name = "M";
            break;
        case Key::Escape:
        case Key::Enter:
        case Key::Other:
            // Returned before the prefix is added, so no bare "Ctrl+" comes out.
            return {};
    }
    return key.control ? "Ctrl+" + name : name;
}

std::optional<Command> CommandForKey(CommandKey key, View view) {
    // Commands without a key hold Key::Other in their rows. Without this test, any unlisted key
    // pressed without Ctrl in the results view would match SaveTable.
    if (key.key == Key::Other) return std::nullopt;
    for (const CommandRow& row : kCommands) {
        // Ctrl must match exactly: Ctrl+F5 finds no command.
        if (row.key.key == key.key && row.key.control == key.control && Offered(row.command, view))
            return row.command;
    }
    return std::nullopt;
}

std::string MatchReportLog(View view, std::string_view shownLog, std::string_view folder,
                           std::string_view selectedFile) {
    if (view == View::Results) return std::string(shownLog);
    // Tested before joining, since a folder joined with an empty name would not be empty and would
    // pass for a log.
    return selectedFile.empty() ? std::string() : AnalysisPath(folder, selectedFile);
}

}  // namespace ostrel
