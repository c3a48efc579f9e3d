// SPDX-License-Identifier: GPL-3.0-or-later
// The window's decisions as they are on Windows: the path of a run below a drive root, folders
// read with the wide API, the system's drives and the conversion of texts (under Wine, or on
// Windows).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/win32_text.h"
#include "window/logic/win32_system.h"
#include "window/logic/window_rules.h"

namespace ostrel {
namespace {

using Names = std::vector<std::string>;

TEST(WindowsPathsTest, TheAnalysedPathBelowADriveRootHasTwoSeparators) {
    EXPECT_EQ(AnalysisPath("C:\\", "qconsole.log"), "C:\\\\qconsole.log");
    EXPECT_EQ(AnalysisPath("C:\\Kingpin\\main", "qconsole.log"), "C:\\Kingpin\\main\\qconsole.log");
    EXPECT_EQ(FileNameOf("C:\\Kingpin\\main\\qconsole.log"), "qconsole.log");
    EXPECT_EQ(FileNameOf("Z:/tmp/qconsole.log"), "qconsole.log");
    EXPECT_EQ(FolderOf("C:\\Kingpin\\main\\qconsole.log"), "C:\\Kingpin\\main");
    EXPECT_EQ(FolderOf("C:\\qconsole.log"), "C:\\");
    EXPECT_EQ(FolderOf(AnalysisPath("C:\\", "qconsole.log")), "C:\\");
    EXPECT_EQ(PathIn("C:\\Temp\\", "a.html"), "C:\\Temp\\a.html");
    EXPECT_EQ(PathIn("C:\\Temp", "a.html"), "C:\\Temp\\a.html");
}

// A temporary folder with what a game folder can hold, hidden and system files among it.
class WindowsFolderReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("ostrel-folder-" + std::to_string(::GetCurrentProcessId()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "main");
        std::filesystem::create_directories(root_ / L"Kolo\u010D");
        for (const std::wstring name :
             {L"qconsole.log", L"hidden.log", L"system.TXT", L"caf\u00E9.log", L"notes.md"}) {
            std::ofstream(root_ / name) << "x";
        }
        ::SetFileAttributesW((root_ / L"hidden.log").c_str(), FILE_ATTRIBUTE_HIDDEN);
        ::SetFileAttributesW((root_ / L"system.TXT").c_str(), FILE_ATTRIBUTE_SYSTEM);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string Root() const { return Narrowed(root_.wstring()); }

    std::filesystem::path root_;
    WindowsFolderReader reader_;
};

TEST_F(WindowsFolderReaderTest, ListsUtf8NamesWithHiddenAndSystemFiles) {
    const auto entries = reader_.Read(Root());
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(ListedFiles(*entries),
              (Names{"caf\xC3\xA9.log", "hidden.log", "qconsole.log", "system.TXT"}));
    EXPECT_EQ(ListedFolders(*entries), (Names{"Kolo\xC4\x8D", "main"}));
    EXPECT_TRUE(reader_.Opens(Root()));
    EXPECT_TRUE(reader_.Opens(Root() + "\\Kolo\xC4\x8D"));
    EXPECT_FALSE(reader_.Opens(Root() + "\\qconsole.log"));
}

TEST_F(WindowsFolderReaderTest, AMissingFolderGivesNothing) {
    EXPECT_FALSE(reader_.Read(Root() + "\\missing").has_value());
    EXPECT_FALSE(reader_.Opens(Root() + "\\missing"));
}

TEST(WindowsSystemTest, TheSystemDriveIsListedAndOpens) {
    const std::vector<ListedDrive> drives = ListedWindowsDrives(SystemDrives());
    bool found = false;
    for (const ListedDrive& drive : drives) found = found || drive.path == "C:\\";
    EXPECT_TRUE(found);
    EXPECT_TRUE(WindowsFolderReader().Opens("C:\\"));
}

TEST(Win32TextTest, TextsConvertBothWaysAndAPathOnlyWhenItIsUtf8) {
    EXPECT_EQ(Narrowed(Widened("Kolo\xC4\x8D \xF0\x9F\x8E\xAE")), "Kolo\xC4\x8D \xF0\x9F\x8E\xAE");
    EXPECT_EQ(Widened("caf\xE9"), L"caf\uFFFD");
    EXPECT_EQ(WidePath("C:\\Kolo\xC4\x8D"), L"C:\\Kolo\u010D");
    // Such a path names no file: nothing, rather than a file of another name.
    EXPECT_EQ(WidePath("C:\\caf\xE9.log"), L"");
    EXPECT_EQ(WidePath(""), L"");
    EXPECT_FALSE(WideArguments().empty());
}

}  // namespace
}  // namespace ostrel
