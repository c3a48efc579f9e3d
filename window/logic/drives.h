// SPDX-License-Identifier: GPL-3.0-or-later
// What the drive selector (Drives) lists: on a system of mount points, the root, the home folder
// and the user's volumes; on Windows, its drive letters. And which listed drive holds a folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// A mounted volume as the system reports it.
struct MountedVolume {
    std::string root;    // the folder it is mounted on
    std::string device;  // "/dev/sdb1"; a pseudo file system names no device there
    std::string name;    // its label, or its root when it has none
    bool ready = false;  // mounted, readable and a folder
};

struct ListedDrive {
    std::string path;   // the folder the drive opens
    std::string label;  // what the selector shows
};

// "/", the home folder, then the volumes a user would pick: real devices mounted ready outside
// the system's own trees (other disks, removable media under /run/media).
std::vector<ListedDrive> ListedDrives(std::string_view home,
                                      const std::vector<MountedVolume>& volumes);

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

// The drive among paths that holds folder: the longest one that folder lies in; paths.size()
// when none does.
std::size_t DriveHolding(std::string_view folder, const std::vector<std::string>& paths);

}  // namespace ostrel
