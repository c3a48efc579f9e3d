// SPDX-License-Identifier: GPL-3.0-or-later
// What the directory list (Dirs) and the file list (Files) show for a folder: the rule that picks
// the entries and the order they are listed in. The entries come from a FolderReader, so that
// each platform reads folders its own way and every front end lists the same entries.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The pattern of the file list, without regard to case, as on its home platform.
inline constexpr std::string_view kFilePattern = "*.log;*.txt";

// One entry of a folder, as a FolderReader finds it. Hidden and system entries are entries
// like any other: both lists show them (game logs under Wine live below ~/.wine).
struct FolderEntry {
    std::string name;       // as the file system names it (bytes; UTF-8 where names are text)
    bool isFolder = false;  // a folder, also when reached through a link
    bool opens = false;     // a folder that can be listed and entered
};

// Reads folders for the lists; one for each platform.
class FolderReader {
  public:
    virtual ~FolderReader() = default;
    // The entries of folder, without "." and ".."; nothing when folder cannot be read.
    virtual std::optional<std::vector<FolderEntry>> Read(const std::string& folder) const = 0;
    // Whether folder can be listed and entered.
    virtual bool Opens(const std::string& folder) const = 0;
};

// Whether a file name matches kFilePattern: QCONSOLE.LOG does.
bool MatchesFilePattern(std::string_view name);

// The order of both lists: names compared without regard to case, equal ones by their bytes.
bool ListedBefore(std::string_view a, std::string_view b);

// What Files lists: the entries that match the pattern and are no folder (a link to nothing or
// a FIFO is listed too, and the analysis then reports it), in the lists' order.
std::vector<std::string> ListedFiles(const std::vector<FolderEntry>& entries);

// The subfolders Dirs lists below the current folder: those that open, in the lists' order. A
// link to nothing, or to a file, is no folder, whatever its name.
std::vector<std::string> ListedFolders(const std::vector<FolderEntry>& entries);

// The folders Dirs lists above the subfolders: the root, each folder on the way down, and path
// itself. "/a/b" gives "/", "/a", "/a/b"; "C:\a" with '\' gives "C:\", "C:\a".
std::vector<std::string> FoldersDownTo(std::string_view path, char separator);

// An entry of Dirs: what it shows, indented by its depth, and the folder it opens.
struct DirsEntry {
    std::string text;
    std::string path;
    bool onTheWay = false;  // the root, a folder on the way down or the folder itself, not a
                            // subfolder (an open folder's icon, where a front end shows one)
};
struct DirsListing {
    std::vector<DirsEntry> entries;
    std::size_t current = 0;  // the entry of the folder itself
};

// What Dirs lists for folder, given its entries: the folders down to it (FoldersDownTo), each
// named without its folder and indented two spaces a level, then the subfolders that
// ListedFolders picks, one level further in.
DirsListing ListedDirs(std::string_view folder, char separator,
                       const std::vector<FolderEntry>& entries);

// The folder that F5 lists again: folder itself, or, once it can no longer be listed (removed,
// unmounted), the nearest folder above it that can; empty when none can.
std::string FolderToRefresh(std::string_view folder, char separator, const FolderReader& reader);

}  // namespace ostrel
