// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logic/posix_folder_reader.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace ostrel {
namespace {

// A folder reached through links, and what kind of thing path names.
bool IsFolder(const std::string& path) {
    // stat follows links, so a link to a folder counts as a folder, and a link to nothing fails
    // and does not.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<std::vector<FolderEntry>> PosixFolderReader::Read(const std::string& folder) const {
    // Closes the folder on every way out; a null handle is not passed to closedir.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return std::nullopt;
    const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
    std::vector<FolderEntry> entries;
    while (const dirent* found = ::readdir(dir.get())) {
        // Copied at once, because the next readdir may overwrite the entry.
        const std::string name = found->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = prefix + name;
        const bool isFolder = IsFolder(path);
        entries.push_back({name, isFolder, isFolder && Opens(path)});
    }
    return entries;
}

bool PosixFolderReader::Opens(const std::string& folder) const {
    // Listing needs the read permission and entering the execute permission. An executable file
    // can have both, hence the folder test.
    return IsFolder(folder) && ::access(folder.c_str(), R_OK | X_OK) == 0;
}

}  // namespace ostrel
