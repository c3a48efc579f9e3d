// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logic/windows_drives.h"

namespace ostrel {

// For letter 'D' the name is "D:" and the path "D:\"; a volume named "Data" gives the label "D:
// [Data]", no volume name plain "D:". Unknown kinds stay listed.
std::vector<ListedDrive> ListedWindowsDrives(const std::vector<WindowsDrive>& drives) {
    std::vector<ListedDrive> listed;
    for (const WindowsDrive& drive : drives) {
        if (drive.kind == DriveKind::NoRootFolder) continue;
        const std::string name = {drive.letter, ':'};
        listed.push_back(
            {name + '\\', drive.volumeName.empty() ? name : name + "  [" + drive.volumeName + "]"});
    }
    return listed;
}

}  // namespace ostrel
