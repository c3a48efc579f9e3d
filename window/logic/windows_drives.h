// SPDX-License-Identifier: GPL-3.0-or-later
// What the drive selector (Drives) lists on Windows: the drive letters the system has, each
// opening its root folder.
#pragma once

#include <string>
#include <vector>

#include "window/logic/drives.h"

namespace ostrel {

// What the system says a drive letter is.
enum class DriveKind { Unknown, NoRootFolder, Removable, Fixed, Remote, CdRom, RamDisk };

struct WindowsDrive {
    char letter = 'C';
    DriveKind kind = DriveKind::Fixed;
    std::string volumeName;  // UTF-8; empty when it has none or no medium is in the drive
};

// Every drive with a root folder, in the system's order, as "C:\" labelled "C:  [name]". A
// drive without a medium is listed as Windows lists it; choosing it changes nothing.
std::vector<ListedDrive> ListedWindowsDrives(const std::vector<WindowsDrive>& drives);

}  // namespace ostrel
