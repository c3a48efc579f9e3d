// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows side of the lists: folders read with the wide API, and the system's drives.
#pragma once

#include <vector>

#include "window/logic/drives.h"
#include "window/logic/folder_listing.h"

namespace ostrel {

// Reads folders with FindFirstFileW/FindNextFileW; names come out as UTF-8. Hidden and system
// entries are listed like any other.
class WindowsFolderReader final : public FolderReader {
  public:
    std::optional<std::vector<FolderEntry>> Read(const std::string& folder) const override;
    bool Opens(const std::string& folder) const override;
};

// The drive letters of GetLogicalDrives with their kinds and volume names. A drive without a
// medium asks the user nothing: it comes with no name.
std::vector<WindowsDrive> SystemDrives();

}  // namespace ostrel
