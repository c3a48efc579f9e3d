// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows side of the lists: folders read with the wide API, the system's drives, and the
// conversion between the window's UTF-8 and the system's UTF-16.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "window/logic/folder_listing.h"
#include "window/logic/windows_drives.h"

namespace ostrel {

// UTF-8 to UTF-16 and back; an invalid sequence becomes U+FFFD.
std::wstring Widened(std::string_view text);
std::string Narrowed(std::wstring_view text);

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
