// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logic/drives.h"

#include <array>

namespace ostrel {
namespace {

// Picks and labels the entries of the drive selector from what the system reports, and finds the
// entry that a folder belongs to. Both tasks rest on LiesIn, which compares whole path components:
// "/home/al" holds "/home/al/logs" but not "/home/alice". Each list keeps the order in which its
// input came, and all functions work on the text of the paths alone, without touching the disk.
bool LiesIn(std::string_view folder, std::string_view tree) {
    if (folder == tree) return true;
    if (!folder.starts_with(tree)) return false;
    // A root ends in its separator: "/", or the backslash of a Windows drive root "C:\".
    return tree.ends_with('/') || tree.ends_with('\\') || folder[tree.size()] == '/';
}

// Mount points that belong to the system rather than to the user's data.
bool IsSystemMount(std::string_view root) {
    constexpr std::array<std::string_view, 9> kSystemTrees = {
        "/boot", "/dev", "/etc", "/proc", "/snap", "/sys", "/usr", "/var", "/run",
    };
    // Must come before the loop: "/run" is among the system trees and would otherwise hide
    // removable media mounted below "/run/media/".
    if (root.starts_with("/run/media/")) return false;
    for (const std::string_view tree : kSystemTrees) {
        if (LiesIn(root, tree)) return true;
    }
    return false;
}

bool IsUserVolume(const MountedVolume& volume, std::string_view home) {
    // The root and the home folder are left out because ListedDrives has already put them at the
    // top.
    return volume.ready && volume.root != "/" && volume.root != home &&
           volume.device.starts_with("/dev/") && !IsSystemMount(volume.root);
}

std::string VolumeLabel(const MountedVolume& volume) {
    return volume.name == volume.root ? volume.name : volume.root + "  [" + volume.name + "]";
}

}  // namespace

std::vector<ListedDrive> ListedDrives(std::string_view home,
                                      const std::vector<MountedVolume>& volumes) {
    std::vector<ListedDrive> drives = {{"/", "/"},
                                       {std::string(home), std::string(home) + "  [Home]"}};
    for (const MountedVolume& volume : volumes) {
        if (IsUserVolume(volume, home)) drives.push_back({volume.root, VolumeLabel(volume)});
    }
    return drives;
}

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

std::size_t DriveHolding(std::string_view folder, const std::vector<std::string>& paths) {
    std::size_t best = paths.size();
    for (std::size_t index = 0; index < paths.size(); ++index) {
        // The longest path wins, since "/" holds every absolute folder: for "/home/al/logs",
        // "/home/al" beats "/". Of two equally long ones the first stays, and best == paths.size()
        // means that none was found yet.
        if (LiesIn(folder, paths[index]) &&
            (best == paths.size() || paths[index].size() > paths[best].size())) {
            best = index;
        }
    }
    return best;
}

}  // namespace ostrel
