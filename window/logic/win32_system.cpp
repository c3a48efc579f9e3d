// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logic/win32_system.h"

#include <windows.h>

#include <array>

#include "analysis/win32_text.h"

namespace ostrel {
namespace {

// Lists folders and drives through the wide Windows API and hands names on as narrow strings. Read
// walks one folder and asks Opens about each subfolder, so an entry already tells whether it can
// be entered. Opens and SystemDrives change the error mode around their calls and put the old one
// back before they return.
DriveKind KindOf(UINT type) {
    switch (type) {
        case DRIVE_NO_ROOT_DIR:
            return DriveKind::NoRootFolder;
        case DRIVE_REMOVABLE:
            return DriveKind::Removable;
        case DRIVE_FIXED:
            return DriveKind::Fixed;
        case DRIVE_REMOTE:
            return DriveKind::Remote;
        case DRIVE_CDROM:
            return DriveKind::CdRom;
        case DRIVE_RAMDISK:
            return DriveKind::RamDisk;
        default:
            return DriveKind::Unknown;
    }
}

// The search pattern of everything in folder.
std::wstring AllIn(const std::string& folder) {
    std::wstring pattern = Widened(folder);
    // "C:\logs" becomes "C:\logs\*" and "C:\" becomes "C:\*". Without the separator the search
    // would look beside the folder for names that begin with "logs".
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    return pattern + L'*';
}

}  // namespace

std::optional<std::vector<FolderEntry>> WindowsFolderReader::Read(const std::string& folder) const {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(AllIn(folder).c_str(), &found);
    // The error code is tested before Opens runs, because the calls in there can replace it. An
    // empty list means a folder without entries, nullopt one that could not be listed.
    if (search == INVALID_HANDLE_VALUE) {
        // An empty drive root has not even "." to find.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND && Opens(folder)) {
            return std::vector<FolderEntry>{};
        }
        return std::nullopt;
    }
    const std::string prefix = folder.ends_with('\\') ? folder : folder + '\\';
    std::vector<FolderEntry> entries;
    do {
        const std::wstring_view wide = found.cFileName;
        // In a do-while, continue still evaluates the condition, so the search moves on to the
        // next entry.
        if (wide == L"." || wide == L"..") continue;
        const std::string name = Narrowed(wide);
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Files skip the Opens test; for a folder it costs a search of its own.
        entries.push_back({name, isFolder, isFolder && Opens(prefix + name)});
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return entries;
}

bool WindowsFolderReader::Opens(const std::string& folder) const {
    // No "insert a disk" box for an empty drive: it just does not open.
    const UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const DWORD attributes = ::GetFileAttributesW(Widened(folder).c_str());
    bool opens =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Attributes can be readable where listing is denied, so only a search proves that the folder
    // opens. Finding no file still counts as open, which lets an empty drive root pass.
    if (opens) {
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW(AllIn(folder).c_str(), &found);
        opens = search != INVALID_HANDLE_VALUE || ::GetLastError() == ERROR_FILE_NOT_FOUND;
        if (search != INVALID_HANDLE_VALUE) ::FindClose(search);
    }
    ::SetErrorMode(oldMode);
    return opens;
}

std::vector<WindowsDrive> SystemDrives() {
    const UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const DWORD letters = ::GetLogicalDrives();
    std::vector<WindowsDrive> drives;
    for (int bit = 0; bit < 26; ++bit) {
        // Bit 0 stands for A, bit 2 for C: a mask of binary 1100 gives C and D.
        if ((letters & (1u << bit)) == 0) continue;
        const auto letter = static_cast<char>('A' + bit);
        const std::wstring root = {static_cast<wchar_t>(L'A' + bit), L':', L'\\'};
        std::array<wchar_t, MAX_PATH + 1> name{};
        std::string volumeName;
        // This fails for a drive without a medium; the drive is still listed, with an empty name.
        if (::GetVolumeInformationW(root.c_str(), name.data(), static_cast<DWORD>(name.size()),
                                    nullptr, nullptr, nullptr, nullptr, 0)) {
            volumeName = Narrowed(name.data());
        }
        drives.push_back({letter, KindOf(::GetDriveTypeW(root.c_str())), volumeName});
    }
    ::SetErrorMode(oldMode);
    return drives;
}

}  // namespace ostrel
