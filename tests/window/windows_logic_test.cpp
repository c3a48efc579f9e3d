// SPDX-License-Identifier: GPL-3.0-or-later
// The window's decisions as they are on Windows: the drive letters Drives lists, the path of a
// run below a drive root, and folders read with the wide API (under Wine, or on Windows).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/logic/window_rules.h"
#include "window/logic/windows_drives.h"

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "window/logic/windows_system.h"
#endif

namespace ostrel {
namespace {

using Names = std::vector<std::string>;

// Five drives go in and four labels come out: E has no root folder and is dropped, while A stays
// although it has no name. A label is the letter with its colon, then two spaces and the name in
// square brackets if there is one. Comparing whole vectors checks the order as well.
TEST(WindowsDrivesTest, EveryLetterWithARootFolderInTheSystemsOrder) {
    const std::vector<WindowsDrive> drives = {
        {'A', DriveKind::Removable, ""},  // no medium: listed, with no name
        {'C', DriveKind::Fixed, "SYSTEM"},       {'D', DriveKind::CdRom, "KINGPIN"},
        {'E', DriveKind::NoRootFolder, ""},  // a letter the system reports but cannot open
        {'Z', DriveKind::Fixed, "Kolo\xC4\x8D"},
    };
    Names listed;
    for (const ListedDrive& drive : ListedWindowsDrives(drives)) {
        listed.push_back(drive.path + " = " + drive.label);
    }
    EXPECT_EQ(listed, (Names{"A:\\ = A:", "C:\\ = C:  [SYSTEM]", "D:\\ = D:  [KINGPIN]",
                             "Z:\\ = Z:  [Kolo\xC4\x8D]"}));
}

// The result is an index into paths, and the size of paths, here 3, stands for "no listed drive
// holds this folder".
TEST(WindowsDrivesTest, TheDriveOfAFolderIsFoundByItsLetter) {
    const Names paths = {"A:\\", "C:\\", "Z:\\"};
    EXPECT_EQ(DriveHolding("C:\\", paths), 1u);
    // The folder only has to lie below the drive's root, not equal it.
    EXPECT_EQ(DriveHolding("Z:\\home\\gangster", paths), 2u);
    EXPECT_EQ(DriveHolding("D:\\", paths), paths.size());
}

#ifdef _WIN32
TEST(WindowsPathsTest, TheAnalysedPathBelowADriveRootHasTwoSeparators) {
    // The root's own backslash stays and another is put before the name; a folder without a
    // trailing backslash gets just one.
    EXPECT_EQ(AnalysisPath("C:\\", "qconsole.log"), "C:\\\\qconsole.log");
    EXPECT_EQ(AnalysisPath("C:\\Kingpin\\main", "qconsole.log"), "C:\\Kingpin\\main\\qconsole.log");
    EXPECT_EQ(FileNameOf("C:\\Kingpin\\main\\qconsole.log"), "qconsole.log");
    // A forward slash ends the folder part too.
    EXPECT_EQ(FileNameOf("Z:/tmp/qconsole.log"), "qconsole.log");
}

// A temporary folder with what a game folder can hold, hidden and system files among it.
class WindowsFolderReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        root_ = std::filesystem::temp_directory_path() /
                ("ostrel-folder-" + std::to_string(::GetCurrentProcessId()));
        // Leftovers of a run that never reached TearDown would otherwise turn up in the listings.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "main");
        std::filesystem::create_directories(root_ / L"Kolo\u010D");
        // Four of the five names match the log patterns, one of them in capitals; notes.md must
        // stay out of the list.
        for (const std::wstring name :
             {L"qconsole.log", L"hidden.log", L"system.TXT", L"caf\u00E9.log", L"notes.md"}) {
            std::ofstream(root_ / name) << "x";
        }
        ::SetFileAttributesW((root_ / L"hidden.log").c_str(), FILE_ATTRIBUTE_HIDDEN);
        ::SetFileAttributesW((root_ / L"system.TXT").c_str(), FILE_ATTRIBUTE_SYSTEM);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // The reader is given UTF-8, so the path is converted from its wide form rather than through
    // the active code page.
    std::string Root() const { return Narrowed(root_.wstring()); }

    std::filesystem::path root_;
    WindowsFolderReader reader_;
};

TEST_F(WindowsFolderReaderTest, ListsUtf8NamesWithHiddenAndSystemFiles) {
    const auto entries = reader_.Read(Root());
    // An ASSERT, not an EXPECT: the lines below dereference entries.
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(ListedFiles(*entries),
              (Names{"caf\xC3\xA9.log", "hidden.log", "qconsole.log", "system.TXT"}));
    EXPECT_EQ(ListedFolders(*entries), (Names{"Kolo\xC4\x8D", "main"}));
    EXPECT_TRUE(reader_.Opens(Root()));
    EXPECT_TRUE(reader_.Opens(Root() + "\\Kolo\xC4\x8D"));
    // A file that exists still does not open as a folder.
    EXPECT_FALSE(reader_.Opens(Root() + "\\qconsole.log"));
}

TEST_F(WindowsFolderReaderTest, AMissingFolderGivesNothing) {
    // No value at all, rather than an empty listing, so a missing folder can be told from an empty
    // one.
    EXPECT_FALSE(reader_.Read(Root() + "\\missing").has_value());
    EXPECT_FALSE(reader_.Opens(Root() + "\\missing"));
}

TEST(WindowsSystemTest, TheSystemDriveIsListedAndOpens) {
    const std::vector<ListedDrive> drives = ListedWindowsDrives(SystemDrives());
    bool found = false;
    for (const ListedDrive& drive : drives) found = found || drive.path == "C:\\";
    EXPECT_TRUE(found);
    EXPECT_TRUE(WindowsFolderReader().Opens("C:\\"));
    // The last character, U+1F3AE, takes four bytes in UTF-8 and a surrogate pair in UTF-16, so
    // both conversions must handle more than single wide units.
    EXPECT_EQ(Narrowed(Widened("Kolo\xC4\x8D \xF0\x9F\x8E\xAE")), "Kolo\xC4\x8D \xF0\x9F\x8E\xAE");
}
#endif

}  // namespace
}  // namespace ostrel
