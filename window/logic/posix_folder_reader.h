// SPDX-License-Identifier: GPL-3.0-or-later
// Reads folders for the lists with the POSIX calls, byte for byte: a name that is not valid
// UTF-8 is listed as it is and still opens.
#pragma once

#include "window/logic/folder_listing.h"

namespace ostrel {

class PosixFolderReader final : public FolderReader {
  public:
    std::optional<std::vector<FolderEntry>> Read(const std::string& folder) const override;
    bool Opens(const std::string& folder) const override;
};

}  // namespace ostrel
