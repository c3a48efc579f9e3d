// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's decisions without a window: what the lists show, the texts, the path of a
// run, the view after it, the keys and commands, the command line, the copied and saved tables
// and when the user hears of a match report.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analyze.h"
#include "analysis/app_info.h"
#include "support/message_recorder.h"
#include "window/logic/command_line.h"
#include "window/logic/drives.h"
#include "window/logic/folder_listing.h"
#include "window/logic/match_report.h"
#ifndef _WIN32
#include "window/logic/posix_folder_reader.h"
#endif
#include "window/logic/table_export.h"
#include "window/logic/window_layout.h"
#include "window/logic/window_rules.h"
#include "window/logic/window_texts.h"

namespace ostrel {
namespace {

using Names = std::vector<std::string>;

// One file name and whether the Files list takes it. The name also serves as the failure message,
// so a new row needs no label of its own.
struct PatternCase {
    const char* name;
    bool matches;
};

// The ending is compared with its dot and only at the very end: "alog" lacks the dot, and
// "a.log.bak" holds ".log" in the middle. A name that is nothing but the ending, ".log", still
// counts.
TEST(FolderListingTest, FilePatternIgnoresCaseAndWantsTheWholeEnding) {
    for (const PatternCase& c : std::vector<PatternCase>{{"qconsole.log", true},
                                                         {"QCONSOLE.LOG", true},
                                                         {"notes.TxT", true},
                                                         {".log", true},
                                                         {"a.log.bak", false},
                                                         {"alog", false},
                                                         {"a.logs", false},
                                                         {"a.csv", false},
                                                         {"", false}}) {
        EXPECT_EQ(MatchesFilePattern(c.name), c.matches) << c.name;
    }
}

TEST(FolderListingTest, FilesAreTheMatchingEntriesThatAreNoFolder) {
    // The two flags are read here as "is a folder" and "opens". "folder.log" and "locked.txt" have
    // a fitting ending but are folders, so they stay out whether they open or not, while
    // "dangling.log" is no folder and stays in.
    const std::vector<FolderEntry> entries = {
        {"b.log", false, false},        {"folder.log", true, true},    {"A.txt", false, false},
        {"readme.md", false, false},    {".hidden.log", false, false}, {"a.log", false, false},
        {"dangling.log", false, false}, {"locked.txt", true, false},
    };
    // "A.txt" stands between "a.log" and "b.log" because case is ignored in the order as well as
    // in the pattern. The input is deliberately unsorted, so this also checks that the list sorts.
    EXPECT_EQ(ListedFiles(entries),
              (Names{".hidden.log", "a.log", "A.txt", "b.log", "dangling.log"}));
}

TEST(FolderListingTest, FoldersAreTheOnesThatOpen) {
    // "locked" is a folder that does not open and "file.log" is no folder, so both drop out.
    // Hidden folders such as ".wine" are kept.
    const std::vector<FolderEntry> entries = {
        {"wine", true, true}, {".wine", true, true},      {"locked", true, false},
        {"Maps", true, true}, {"file.log", false, false}, {"baseq", true, true},
    };
    EXPECT_EQ(ListedFolders(entries), (Names{".wine", "baseq", "Maps", "wine"}));
}

TEST(FolderListingTest, OrderIgnoresCaseThenTakesBytes) {
    // The last name is split into two literals because a hex escape takes every hex digit that
    // follows: the "a" of "ance" would otherwise become part of \xA1. "\xA0kola" needs no split,
    // as "k" is no hex digit.
    Names names = {"b.log",
                   "B.log",
                   "a.log",
                   "ab.log",
                   "A.log",
                   "\xC3\x89t\xC3\xA9.log",
                   "\xC3\xA9t\xC3\xA9.log",
                   "z.log",
                   "\xC5\xA0kola.log",
                   "\xC5\xA1"
                   "ance.log"};
    // The folded letters decide first. By bytes alone "Škola" (C5 A0) would come before "šance"
    // (C5 A1), but folded they begin alike and "a" goes before "k". Only names equal after
    // folding, such as "A.log" and "a.log", fall back to bytes, where 41 is before 61.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return ListedBefore(a, b); });
    // "É" and "é" are one letter, after every ASCII letter; "Š" folds onto "š".
    EXPECT_EQ(names, (Names{"A.log", "a.log", "ab.log", "B.log", "b.log", "z.log",
                            "\xC3\x89t\xC3\xA9.log", "\xC3\xA9t\xC3\xA9.log",
                            "\xC5\xA1"
                            "ance.log",
                            "\xC5\xA0kola.log"}));
    // A name that is not valid UTF-8 still has a place.
    EXPECT_TRUE(ListedBefore("caf\xE9.log", "cafe\xCC.log") ||
                ListedBefore("cafe\xCC.log", "caf\xE9.log"));
    // An entry must not come before itself: std::sort needs a strict order, and its behaviour is
    // undefined without one.
    EXPECT_FALSE(ListedBefore("a.log", "a.log"));
}

// The separator is part of the case, so Windows paths are checked on every platform and not just
// where they are native.
struct AncestorsCase {
    const char* path;
    char separator;
    Names folders;
};

// The root keeps its separator and the folders below carry none at their end: "C:\" is followed by
// "C:\Kingpin", not by "C:\\Kingpin" or "C:\Kingpin\". The last folder is the path itself.
TEST(FolderListingTest, DirsListsTheWayDownFromTheRoot) {
    for (const AncestorsCase& c : std::vector<AncestorsCase>{
             {"/", '/', {"/"}},
             {"/home/gangster", '/', {"/", "/home", "/home/gangster"}},
             {"C:\\", '\\', {"C:\\"}},
             {"C:\\Kingpin\\main", '\\', {"C:\\", "C:\\Kingpin", "C:\\Kingpin\\main"}},
         }) {
        EXPECT_EQ(FoldersDownTo(c.path, c.separator), c.folders) << c.path;
    }
}

#ifndef _WIN32
// A temporary folder with what a game folder can hold.
TEST(FolderListingTest, DirsShowsTheWayDownThenTheSubfoldersOneLevelIn) {
    // "zeta" comes before "Alpha" here and the two middle entries cannot be opened as folders, so
    // the listing has to filter and sort the subfolders itself.
    const std::vector<FolderEntry> entries = {{"zeta", true, true},
                                              {"locked", true, false},
                                              {"notes.log", false, false},
                                              {"Alpha", true, true}};
    const DirsListing listing = ListedDirs("/home/gangster", '/', entries);
    // Each entry is flattened to text, path and an optional "way" mark, so one comparison covers
    // order, indentation and target. The text is indented two spaces a level: "home" by two,
    // "gangster" by four, and the subfolders, one level below, by six.
    std::vector<std::string> shown;
    for (const DirsEntry& entry : listing.entries) {
        shown.push_back(entry.text + "|" + entry.path + (entry.onTheWay ? "|way" : ""));
    }
    EXPECT_EQ(shown, (Names{"/|/|way", "  home|/home|way", "    gangster|/home/gangster|way",
                            "      Alpha|/home/gangster/Alpha", "      zeta|/home/gangster/zeta"}));
    // The index of the open folder, which is the last entry on the way down: "/" is 0, "home" 1
    // and "gangster" 2. The subfolders begin right after it.
    EXPECT_EQ(listing.current, 2u);
    // The root alone, and a drive root with its own separator.
    EXPECT_EQ(ListedDirs("/", '/', {{"x", true, true}}).entries.back().path, "/x");
    const DirsListing drive = ListedDirs("C:\\Kingpin", '\\', {{"main", true, true}});
    // The lines below index into the entries, so a wrong count has to end the test here rather
    // than read past the end.
    ASSERT_EQ(drive.entries.size(), 3u);
    EXPECT_EQ(drive.entries[1].text, "  Kingpin");
    EXPECT_EQ(drive.entries[2].path, "C:\\Kingpin\\main");
}

// Builds a real folder anew for each test. The process id in its name keeps test programs that run
// at the same time apart; within one process the tests run one after another and can reuse the
// name.
class PosixFolderReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("ostrel-folder-" + std::to_string(::getpid()));
        // A folder left behind by an interrupted run with the same process id would add entries to
        // the exact lists the tests expect.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "main");
        std::filesystem::create_directories(root_ / ".wine");
        // "caf\xE9.log" is not valid UTF-8. A POSIX file name is a string of bytes, so the reader
        // has to return it unchanged, without converting or dropping it.
        for (const char* name : {"qconsole.log", ".old.log", "caf\xE9.log", "notes.md"}) {
            std::ofstream(root_ / name) << "x";
        }
        // The target "gone" is never created, so this link leads nowhere and counts as a file.
        // "linked" leads to a folder and is listed as one. "folder-named" leads to a file but has
        // no log or text ending, so it belongs in neither list.
        std::filesystem::create_symlink(root_ / "gone", root_ / "dangling.log");
        std::filesystem::create_directory_symlink(root_ / "main", root_ / "linked");
        std::filesystem::create_symlink(root_ / "qconsole.log", root_ / "folder-named");
    }
    // remove_all deletes symbolic links themselves and does not follow them, so the links made in
    // SetUp need no special order here.
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
    PosixFolderReader reader_;
};

TEST_F(PosixFolderReaderTest, ListsByteForByteWithHiddenEntries) {
    const auto entries = reader_.Read(root_.string());
    // The result is dereferenced below, and reading an empty optional is undefined, so the test
    // stops here when the folder could not be read.
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(ListedFiles(*entries),
              (Names{".old.log", "caf\xE9.log", "dangling.log", "qconsole.log"}));
    EXPECT_EQ(ListedFolders(*entries), (Names{".wine", "linked", "main"}));
    EXPECT_TRUE(reader_.Opens(root_.string()));
    // Opens answers for folders alone: a file that exists and can be read still gives false.
    EXPECT_FALSE(reader_.Opens((root_ / "qconsole.log").string()));
}

TEST_F(PosixFolderReaderTest, AMissingFolderGivesNothing) {
    // A folder that cannot be read gives an empty optional, which keeps it apart from a folder
    // that was read and holds no entries.
    EXPECT_FALSE(reader_.Read((root_ / "missing").string()).has_value());
    EXPECT_FALSE(reader_.Opens((root_ / "missing").string()));
}

TEST_F(PosixFolderReaderTest, RefreshTakesTheFolderOrTheNearestOneAboveThatOpens) {
    const std::string main = (root_ / "main").string();
    EXPECT_EQ(FolderToRefresh(main, '/', reader_), main);
    // The search climbs one folder at a time: "deeper" and "gone" do not exist, "main" opens and
    // is taken. It does not go on to the folder above once one opens.
    EXPECT_EQ(FolderToRefresh((root_ / "main/gone/deeper").string(), '/', reader_), main);
    // A file where the folder was is no folder.
    EXPECT_EQ(FolderToRefresh((root_ / "qconsole.log").string(), '/', reader_), root_.string());
    // The climb ends at the root, so a path whose first folder is already missing still yields a
    // folder to show.
    EXPECT_EQ(FolderToRefresh("/no-such-folder-of-ostrel/logs", '/', reader_), "/");
}

TEST_F(PosixFolderReaderTest, AFolderThatCannotBeEnteredIsNoListedFolder) {
    // The superuser is not held back by permission bits, so the folder made below would open and
    // the expectations would not hold.
    if (::geteuid() == 0) GTEST_SKIP() << "root enters every folder";
    // The mode is taken away once the folder exists and given back at the end of the test, so that
    // the clean-up in TearDown can read the folder.
    std::filesystem::create_directory(root_ / "locked");
    ::chmod((root_ / "locked").c_str(), 0);
    const auto entries = reader_.Read(root_.string());
    ASSERT_TRUE(entries.has_value());
    // "locked" is left out while its siblings remain: one folder that cannot be entered does not
    // make reading the parent fail.
    EXPECT_EQ(ListedFolders(*entries), (Names{".wine", "linked", "main"}));
    EXPECT_FALSE(reader_.Opens((root_ / "locked").string()));
    ::chmod((root_ / "locked").c_str(), S_IRWXU);
}
#endif

TEST(DrivesTest, RootHomeAndTheUsersVolumes) {
    // Each volume has its mount path, device, label and whether it is ready. System mounts are
    // judged by whole path parts: "/run/user/0" is dropped but "/run/media/gangster/CD" stays, and
    // "/usrdata" is not taken for something below "/usr".
    const std::vector<MountedVolume> volumes = {
        {"/", "/dev/sda1", "/", true},
        {"/home/gangster", "/dev/sda3", "home", true},    // the home folder is listed once
        {"/media/usb", "/dev/sdb1", "KINGPIN", true},     // labelled
        {"/mnt/games", "/dev/sdc1", "/mnt/games", true},  // no label of its own
        {"/run/media/gangster/CD", "/dev/sr0", "CD", true},
        {"/mnt/empty", "/dev/sdd1", "empty", false},  // not ready: left out silently
        {"/boot/efi", "/dev/sda2", "EFI", true},
        {"/var/lib/docker", "/dev/sda1", "/var/lib/docker", true},
        {"/run/user/0", "tmpfs", "/run/user/0", true},
        {"/proc", "proc", "/proc", true},
        {"/usrdata", "/dev/sde1", "data", true},  // only named like a system tree
    };
    // Path and label are joined so that a single comparison shows both what was kept and how it
    // reads. A label equal to the path adds nothing, so "/mnt/games" has no brackets, and the home
    // folder is marked "[Home]" instead of with its volume's label "home".
    std::vector<std::string> labels;
    for (const ListedDrive& drive : ListedDrives("/home/gangster", volumes)) {
        labels.push_back(drive.path + " = " + drive.label);
    }
    EXPECT_EQ(labels, (Names{"/ = /", "/home/gangster = /home/gangster  [Home]",
                             "/media/usb = /media/usb  [KINGPIN]", "/mnt/games = /mnt/games",
                             "/run/media/gangster/CD = /run/media/gangster/CD  [CD]",
                             "/usrdata = /usrdata  [data]"}));
}

TEST(DrivesTest, TheDriveOfAFolderIsTheLongestThatHoldsIt) {
    const std::vector<std::string> paths = {"/", "/home/gangster", "/home/gangster/games"};
    EXPECT_EQ(DriveHolding("/home/gangster/games/main", paths), 2u);
    // "/home/gangster/games" is a prefix of this path as text, but the next character is "s" and
    // not a separator, so it does not hold the folder. The next longest, index 1, does.
    EXPECT_EQ(DriveHolding("/home/gangster/gamesaves", paths), 1u);
    EXPECT_EQ(DriveHolding("/home/gangster", paths), 1u);
    EXPECT_EQ(DriveHolding("/etc", paths), 0u);
    // With no drive that holds the folder the result is the number of paths, here 1. Callers must
    // compare with the size before they use it as an index.
    EXPECT_EQ(DriveHolding("/etc", {"/home"}), 1u);
}

TEST(DrivesTest, EveryLetterWithARootFolderInTheSystemsOrder) {
    // Only the kind NoRootFolder removes a drive. An empty name merely leaves out the brackets, so
    // "A:" is listed although it has no medium. The label shows the letter without the backslash,
    // while the path keeps it as the root needs it.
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

TEST(DrivesTest, TheDriveOfAFolderIsFoundByItsLetter) {
    const Names paths = {"A:\\", "C:\\", "Z:\\"};
    EXPECT_EQ(DriveHolding("C:\\", paths), 1u);
    // The drive's path already ends with a separator, so the character after the prefix is the "h"
    // of "home". A rule that asked for a further separator there would miss every folder on a
    // Windows drive.
    EXPECT_EQ(DriveHolding("Z:\\home\\gangster", paths), 2u);
    EXPECT_EQ(DriveHolding("D:\\", paths), paths.size());
}

TEST(WindowRulesTest, TheAnalysedPathAlwaysGetsASeparator) {
    if (kPathSeparator != '/') GTEST_SKIP() << "the Windows paths' case is in win32_logic_test";
    EXPECT_EQ(AnalysisPath("/home/gangster", "qconsole.log"), "/home/gangster/qconsole.log");
    // The separator is added even when the folder ends with one, which doubles it below a root.
    // FolderOf and MatchReportLog are checked against this same form, so a change here reaches
    // them too.
    EXPECT_EQ(AnalysisPath("/", "qconsole.log"), "//qconsole.log");
    EXPECT_EQ(FileNameOf("/home/gangster/qconsole.log"), "qconsole.log");
    EXPECT_EQ(FileNameOf("qconsole.log"), "qconsole.log");
}

TEST(WindowRulesTest, AFilesFolderKeepsTheSeparatorOfARoot) {
    if (kPathSeparator != '/') GTEST_SKIP() << "the Windows paths' case is in win32_logic_test";
    EXPECT_EQ(FolderOf("/home/gangster/qconsole.log"), "/home/gangster");
    EXPECT_EQ(FolderOf("/qconsole.log"), "/");
    // The way back from the doubled separator: "//qconsole.log" has to give the root "/" again,
    // neither an empty folder nor "//".
    EXPECT_EQ(FolderOf(AnalysisPath("/", "qconsole.log")), "/");
    // A bare name has no folder, and the answer is an empty string rather than ".".
    EXPECT_EQ(FolderOf("qconsole.log"), "");
    EXPECT_EQ(PathIn("/tmp/pages", "a.html"), "/tmp/pages/a.html");
    // Unlike AnalysisPath, PathIn adds a separator only when the folder does not end with one, so
    // both spellings of the folder give the same path.
    EXPECT_EQ(PathIn("/tmp/pages/", "a.html"), "/tmp/pages/a.html");
}

TEST(WindowRulesTest, OneToSixteenPlayersShowTheResults) {
    struct Case {
        int players;
        View view;
        std::size_t rows;
    };
    // The rows stand on both sides of each limit: 0 and 1, 16 and 17. Above the limit no rows are
    // shown at all, not the first 16, so the number of rows never exceeds the window's row
    // controls.
    for (const Case& c : std::vector<Case>{{0, View::Browse, 0},
                                           {1, View::Results, 1},
                                           {3, View::Results, 3},
                                           {16, View::Results, 16},
                                           {17, View::Browse, 0}}) {
        MatchRecord record;
        record.MaxPlayers = kPlayerLimit;
        record.PlayerCount = static_cast<PlayerNumber>(c.players);
        EXPECT_EQ(ViewAfterRun(record), c.view) << c.players;
        EXPECT_EQ(ShownRows(record), c.rows) << c.players;
    }
}

// The second field of a KeyPress marks a key that repeats because it is held. Escape closes either
// way, but a held Enter neither starts another run nor answers a message box; otherwise one long
// press could start a run and also close the box it shows.
TEST(WindowRulesTest, KeysCloseRunOrWait) {
    const KeyPress escape{Key::Escape, false};
    const KeyPress enter{Key::Enter, false};
    const KeyPress heldEnter{Key::Enter, true};
    const KeyPress other{Key::Other, false};
    EXPECT_TRUE(ClosesWindow(escape));
    EXPECT_TRUE(ClosesWindow({Key::Escape, true}));
    EXPECT_FALSE(ClosesWindow(enter));
    EXPECT_EQ(FilesKeyDown(enter, true), FilesKeyAction::Run);
    // Swallow differs from PassOn: the repeated Enter is used up without effect, while a key that
    // is passed on still reaches the list's own handling.
    EXPECT_EQ(FilesKeyDown(heldEnter, true), FilesKeyAction::Swallow);
    EXPECT_EQ(FilesKeyDown(enter, false), FilesKeyAction::PassOn);
    EXPECT_EQ(FilesKeyDown(other, true), FilesKeyAction::PassOn);
    EXPECT_TRUE(MessageBoxTakes(enter));
    EXPECT_FALSE(MessageBoxTakes(heldEnter));
}

TEST(WindowRulesTest, CommandsWorkInTheirViewsByTheirKeys) {
    // What a command is offered in and the name of its key. An empty key name stands for a command
    // without a shortcut, which can be reached by menu only.
    struct Case {
        Command command;
        bool browse;
        bool results;
        const char* key;
    };
    for (const Case& c : std::vector<Case>{{Command::CopyTable, false, true, "Ctrl+C"},
                                           {Command::SaveTable, false, true, ""},
                                           {Command::MatchReport, true, true, "Ctrl+M"},
                                           {Command::SaveMatchReport, true, true, ""},
                                           {Command::Refresh, true, true, "F5"}}) {
        // A scoped enumeration has no printed form of its own, so its number is what identifies
        // the command in a failure message.
        const auto number = static_cast<int>(c.command);
        EXPECT_EQ(Offered(c.command, View::Browse), c.browse) << number;
        EXPECT_EQ(Offered(c.command, View::Results), c.results) << number;
        EXPECT_EQ(KeyName(CommandOf(c.command).key), c.key) << number;
    }
    // F5 is on no menu: it stands for the view as a whole.
    EXPECT_TRUE(CommandOf(Command::Refresh).text.empty());
}

TEST(WindowRulesTest, TheMenusOfferTheCommandsOfTheirViewThatHaveAText) {
    // The order matters as well as the contents, since the vectors are compared element by
    // element. Refresh is offered in both views but has no text, so it appears in neither menu.
    EXPECT_EQ(MenuCommands(View::Browse),
              (std::vector<Command>{Command::MatchReport, Command::SaveMatchReport}));
    EXPECT_EQ(MenuCommands(View::Results),
              (std::vector<Command>{Command::CopyTable, Command::SaveTable, Command::MatchReport,
                                    Command::SaveMatchReport}));
}

TEST(WindowRulesTest, AKeyDoesTheCommandOfItsView) {
    // No command means that the window leaves the key to the control that has the focus. The same
    // key can therefore act in one view and be passed on in the other, as Ctrl+C does.
    struct Case {
        CommandKey key;
        View view;
        std::optional<Command> command;
    };
    for (const Case& c : std::vector<Case>{
             {{Key::M, true}, View::Browse, Command::MatchReport},
             {{Key::M, true}, View::Results, Command::MatchReport},
             {{Key::C, true}, View::Results, Command::CopyTable},
             // Browsing, Ctrl+C is the lists' own.
             {{Key::C, true}, View::Browse, std::nullopt},
             {{Key::F5, false}, View::Browse, Command::Refresh},
             {{Key::F5, false}, View::Results, Command::Refresh},
             // Without Ctrl a letter is typed; with it F5 is no command.
             {{Key::M, false}, View::Results, std::nullopt},
             {{Key::F5, true}, View::Results, std::nullopt},
             {{Key::Other, false}, View::Results, std::nullopt},
             {{Key::Enter, true}, View::Browse, std::nullopt},
         }) {
        EXPECT_EQ(CommandForKey(c.key, c.view), c.command)
            << KeyName(c.key) << " " << static_cast<int>(c.key.key) << " "
            << (c.view == View::Browse ? "browsing" : "results");
    }
}

// Right and lower edges are exclusive. With a 10 wide rectangle at 0, one that starts at 9
// overlaps, as 9 < 10, but one that starts at 10 does not, as 10 < 10 is false. Both axes have to
// overlap, not just one.
bool Overlap(ControlRect a, ControlRect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(WindowLayoutTest, TheMatchesButtonCoversNothing) {
    // Any control of either view, and the pictures, with all 16 rows shown.
    std::vector<ControlRect> others = {
        kDrivesRect,   kDirsRect,   kFilesRect,   kCmdOKRect,      kLblSipkaDoluRect, kLblTextRect,
        kLblText2Rect, kLblIDsRect, kLblInfoRect, kImgKPmotivRect, kImgTolmarRect};
    // The row labels are placed by a function of the row, so every row up to the player limit is
    // added; with a higher limit the check would grow along.
    for (std::size_t r = 0; r < static_cast<std::size_t>(kPlayerLimit); ++r) {
        others.push_back(LblHracRect(r));
        others.push_back(LblVysledekRect(r));
    }
    const ControlRect matches = kCmdMatchesRect;
    EXPECT_GE(matches.x, 0);
    EXPECT_GE(matches.y, 0);
    EXPECT_LE(matches.x + matches.width, kWindowWidth);
    EXPECT_EQ(matches.width, kCmdOKRect.width);
    EXPECT_EQ(matches.height, kCmdOKRect.height);
    for (std::size_t i = 0; i < others.size(); ++i) {
        // The number leads back to the control: 0 to 10 are the fixed ones in the order above,
        // then each row adds two. Control 16 is the sixth of these, so it is LblVysledekRect of
        // row 2.
        EXPECT_FALSE(Overlap(matches, others[i])) << "control " << i;
    }
    // The check itself: a rectangle that shares a pixel overlaps, one that touches does not.
    EXPECT_TRUE(Overlap({0, 0, 10, 10}, {9, 9, 5, 5}));
    EXPECT_FALSE(Overlap({0, 0, 10, 10}, {10, 0, 5, 5}));
}

TEST(WindowRulesTest, TheMatchReportIsOfTheShownLogOrTheSelectedFile) {
    // In the results view the shown log counts, even when another file is selected in the list.
    EXPECT_EQ(MatchReportLog(View::Results, "/a/shown.log", "/b", "selected.log"), "/a/shown.log");
    // The selected file's path is the one a run on it would analyse.
    EXPECT_EQ(MatchReportLog(View::Browse, "/a/shown.log", "/b", "selected.log"),
              AnalysisPath("/b", "selected.log"));
    EXPECT_EQ(MatchReportLog(View::Browse, "", "/", "selected.log"),
              AnalysisPath("/", "selected.log"));
    // With nothing selected while browsing the path is empty. It does not fall back to the log of
    // an earlier run, which would give a report of a file the user is not looking at.
    EXPECT_EQ(MatchReportLog(View::Browse, "/a/shown.log", "/b", ""), "");
}

TEST(WindowTextsTest, InfoLinesAndMessages) {
    // The version is taken from the program's own constant, so a new release does not break the
    // expected texts.
    const std::string version(kVersionText);
    EXPECT_EQ(StartInfoLine(), "Select LOG file (example: qconsole.log)    BUILD: " + version);
    EXPECT_EQ(
        ResultsInfoLine("qconsole.log"),
        "FILE: qconsole.log    LEGEND: T = total, F = frags, S = suicides     BUILD: " + version);
    // An empty title is replaced by the program's name; any other is shown as it is given.
    EXPECT_EQ(MessageTitle(""), "Ostrel");
    EXPECT_EQ(MessageTitle("Info:"), "Info:");
    EXPECT_EQ(CannotSaveMessage(SavedThing::Table, "/x/t.csv", "Permission denied"),
              "Cannot save the table to /x/t.csv: Permission denied");
    EXPECT_EQ(CannotSaveMessage(SavedThing::MatchReport, "/x/r.html", "No space"),
              "Cannot save the match report to /x/r.html: No space");
}

TEST(WindowTextsTest, ALongFileNameIsCutAtACharacterSoThatTheLineFits) {
    // One pixel a character, as decoded.
    const TextWidth characters = [](std::string_view text) {
        return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    };
    // The width of the line with an empty name. Adding the case's room to it leaves exactly that
    // many characters for the name, whatever the legend and version text measure.
    const int frame = characters(ResultsInfoLine(""));
    struct Case {
        const char* name;
        std::string fileName;
        int room;  // characters of the name that fit
        std::string shown;
    };
    // The ellipsis takes part of the room: with 11 for the 12 characters of "qconsole.log", ten
    // are kept and the mark is the eleventh. With no room at all the mark still stands for the
    // name.
    for (const Case& c : std::vector<Case>{
             {"fits", "qconsole.log", 12, "qconsole.log"},
             {"one too many", "qconsole.log", 11, "qconsole.l\u2026"},
             // Two-byte letters are never cut in half.
             {"letters", "\u010D\u010D\u010D\u010D.log", 3, "\u010D\u010D\u2026"},
             {"no room", "qconsole.log", 0, "\u2026"},
             // A byte that is no UTF-8 shows as one character and is cut before, not inside.
             {"not UTF-8", "caf\xE9\xE9.log", 5, "caf\xE9\u2026"},
         }) {
        const InfoLine line =
            FittedResultsInfoLine(c.fileName, kLegendText, frame + c.room, characters);
        EXPECT_EQ(line.text, ResultsInfoLine(c.shown)) << c.name;
        // The tip carries the full name only when the line had to cut it, and is empty otherwise.
        EXPECT_EQ(line.tip, c.shown == c.fileName ? "" : c.fileName) << c.name;
    }
}

// The arguments come without the program's name, which the test puts in front. The path is what is
// expected back, byte for byte.
struct CommandLineCase {
    const char* name;
    std::vector<const char*> args;
    CommandLine::Action action;
    std::string path;
};

TEST(CommandLineTest, FileFolderHelpVersionOrUsageError) {
    using Action = CommandLine::Action;
    // "--" ends the options, so "-v.log" after it is a file and not a request for the version.
    // Help wins over a file named before it. An empty name is an error, unlike no name at all,
    // which opens the window without a file.
    for (const CommandLineCase& c : std::vector<CommandLineCase>{
             {"nothing", {}, Action::Open, ""},
             {"a file", {"logs/qconsole.log"}, Action::Open, "logs/qconsole.log"},
             {"bytes as given", {"caf\xe9.log"}, Action::Open, "caf\xe9.log"},
             {"a name like an option", {"--", "-v.log"}, Action::Open, "-v.log"},
             {"help", {"a.log", "--help"}, Action::Help, ""},
             {"-h", {"-h"}, Action::Help, ""},
             {"version", {"--version"}, Action::Version, ""},
             {"-v", {"-v"}, Action::Version, ""},
             {"unknown option", {"--fast"}, Action::UsageError, ""},
             {"two files", {"a.log", "b.log"}, Action::UsageError, ""},
             {"empty name", {""}, Action::UsageError, ""},
         }) {
        // The first element is the program's name, which the parser has to skip. No null pointer
        // follows the last argument here, so the parser must go by the count alone.
        std::vector<const char*> argv = {"ostrel"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.action, c.action) << c.name;
        // Only Open carries a path: "a.log --help" gives Help with an empty one.
        EXPECT_EQ(line.path, c.path) << c.name;
        // The error text is filled exactly when the action is UsageError, so either can be used to
        // tell a failure.
        EXPECT_EQ(line.error.empty(), c.action != Action::UsageError) << c.name;
    }
    EXPECT_EQ(UsageErrorText("unknown option '--fast'"),
              "ostrel: unknown option '--fast'\nTry 'ostrel --help'.\n");
}

TEST(TableExportTest, CopiedTableHasTheReportsTextWithTheAskedLineEnds) {
    MatchRecord record;
    testing::MessageRecorder messages;
    AnalyzeText(
        "Alice entered the game\r\nBob entered the game\r\n"
        "Bob was mortally wounded by Alice\r\n",
        record, messages);
    const std::string lf = CopiedTable(record, ClipboardLineEnds::Lf);
    const std::string crLf = CopiedTable(record, ClipboardLineEnds::CrLf);
    EXPECT_EQ(lf, FormatText(record));
    // Without this a table with no line end would pass the last count below as 0 equal to 0 and
    // prove nothing about the conversion.
    ASSERT_NE(lf.find('\n'), std::string::npos);
    // Taking the carriage returns out must give the LF text again, so the conversion changes
    // nothing but line ends. The equal counts then show that no line end was missed or given two.
    std::string back = crLf;
    std::erase(back, '\r');
    EXPECT_EQ(back, lf);
    EXPECT_EQ(std::count(crLf.begin(), crLf.end(), '\r'), std::count(lf.begin(), lf.end(), '\n'));
}

TEST(TableExportTest, SuggestedNamesFollowTheLog) {
    EXPECT_EQ(SavedTableName("/logs/qconsole.log"), "qconsole-table");
    // Only the last ending is cut, so "a.b" survives. The folder is dropped as well, since this is
    // a suggestion for a name and not a path.
    EXPECT_EQ(SavedTableName("/logs/a.b.log"), "a.b-table");
    EXPECT_EQ(MatchReportFileName("/logs/qconsole.log"), "qconsole-match-report.html");
    // A log without an ending keeps its whole name, and the suffix is added even when that repeats
    // a word.
    EXPECT_EQ(MatchReportFileName("match"), "match-match-report.html");
}

// Logs in a temporary folder, for the match report's checks.
class MatchReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("ostrel-match-report-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Binary mode keeps the line ends as the case gives them, which the LF and CRLF cases depend
    // on. Opening replaces an older file of that name, so the cases can share one, and the
    // temporary stream is closed before the path is returned and read.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = root_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::filesystem::path root_;
};

// Zero times gives an empty text. The line has to bring its own line end, as none is added between
// the copies.
std::string Repeated(const std::string& line, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) text += line;
    return text;
}

TEST_F(MatchReportTest, ALogHasAReportWhenALineIsAKillOrADeath) {
    struct Case {
        const char* name;
        std::string text;
        bool holds;
    };
    const std::string entered = "Alice entered the game\r\nBob entered the game\r\n";
    // The chat line is 15 bytes long, so 20000 of them put the kill 300000 bytes into the log,
    // where a check that read only the beginning would miss it. "Bob cratered." counts and "Bob
    // cratered" does not: the full stop is part of the game's line.
    for (const Case& c : std::vector<Case>{
             {"kill", entered + "Bob was minced by Alice's rocket\r\n", true},
             {"self death", entered + "Bob cratered.\r\n", true},
             {"kill after a long chat",
              "Loading map: kpdm1\r\n" + Repeated("Alice: gg all\r\n", 20000) +
                  "Alice bows to Bob's Tommygun\r\n",
              true},
             {"LF line ends", "Loading map: kpdm1\nBob cratered.\n", true},
             // The table counts these; the game writes kills with the weapon's words.
             {"table lines only", entered + "Bob was mortally wounded by Alice\r\nBob cratered\r\n",
              false},
             {"players only", entered, false},
             {"empty", "", false},
         }) {
        const std::string path = Write("log.log", c.text);
        EXPECT_EQ(HoldsMatchEvents(path), c.holds) << c.name;
        // The cheap check agrees with the report itself.
        testing::MessageRecorder messages;
        EXPECT_EQ(MatchReportPage(path, messages).has_value(), c.holds) << c.name;
    }
    // A missing file and a folder in place of a file both mean "no report"; neither may throw, as
    // callers get a plain yes or no.
    EXPECT_FALSE(HoldsMatchEvents((root_ / "missing.log").string()));
    EXPECT_FALSE(HoldsMatchEvents(root_.string()));
}

TEST_F(MatchReportTest, AServerLogIsToldByTheEchoOnItsFirstLines) {
    struct Case {
        const char* name;
        std::string text;
        bool server;
    };
    // Sixteen echoed lines are enough to settle the answer, since a client's line placed
    // seventeenth must not change it. A test with fewer would put that line among those that are
    // looked at.
    const std::string echoed = Repeated("[ Sending heartbeat to 91.113.54.3:27900\n", 16);
    for (const Case& c : std::vector<Case>{
             {"every line", echoed + "[ Bob cratered.\n", true},
             {"a short log", "[ Loading map: kpdm1\r\n\r\n[ Bob cratered.\r\n", true},
             // Only the first lines count: what is appended later does not change it.
             {"a client's line after them", echoed + "Bob cratered.\n", true},
             {"a client's line among them", "[ x\nBob cratered.\n[ y\n", false},
             {"a client's log", "Loading map: kpdm1\r\nBob cratered.\r\n", false},
             {"empty", "", false},
         }) {
        // One line without the echo among the first ones is enough for "no", even between echoed
        // lines, but an empty line is passed over, as in the short log. An empty log has no echo
        // and is no server's.
        EXPECT_EQ(IsServerLog(Write("log.log", c.text)), c.server) << c.name;
    }
    EXPECT_FALSE(IsServerLog((root_ / "missing.log").string()));
}

TEST_F(MatchReportTest, OnlyARunThatShowedABoxTellsOfTheReport) {
    const std::string kills = Write("kills.log", "Bob was minced by Alice's rocket\r\n");
    const std::string none = Write("none.log", "Alice entered the game\r\n");
    // The path is a reference, so the two file names above have to outlive the cases; as locals
    // declared before the loop they do.
    struct Case {
        const char* name;
        const std::string& path;
        std::size_t boxes;
        View view;
        bool told;
    };
    // A report alone is not enough and neither is a box: the first case has kills but no box, the
    // last has two boxes but no kills, and both stay silent.
    for (const Case& c : std::vector<Case>{
             {"a plain run", kills, 0, View::Results, false},
             {"a box while browsing", kills, 1, View::Browse, true},
             {"a box before the results", kills, 1, View::Results, true},
             {"no match", none, 2, View::Browse, false},
         }) {
        testing::MessageRecorder messages;
        TellOfMatchReport(c.path, c.boxes, c.view, messages);
        // The silent cases end here, because the checks below read the first message, which does
        // not exist for them.
        if (!c.told) {
            EXPECT_TRUE(messages.messages.empty()) << c.name;
            continue;
        }
        // Exactly one message, however many boxes the run showed. The test has to stop on any
        // other count, since front() of an empty list is undefined.
        ASSERT_EQ(messages.messages.size(), 1u) << c.name;
        EXPECT_EQ(
            messages.messages.front(),
            (testing::RecordedMessage{MatchReportHint(c.view), "Info:", MessageIcon::Information}))
            << c.name;
    }
    // The hint names the ways that the view offers: the file's context menu while browsing, the
    // "Matches" button with the results. Ctrl+M works in both, so both texts mention it.
    EXPECT_EQ(MatchReportHint(View::Browse),
              "This log has a match report (kills and deaths per map): press Ctrl+M, or "
              "right-click the file and choose \"Match report\u2026\".");
    EXPECT_EQ(MatchReportHint(View::Results),
              "This log has a match report (kills and deaths per map): click \"Matches\" or "
              "press Ctrl+M.");
    EXPECT_EQ(MatchesTip(), "The match statistics of this log, per map (Ctrl+M)");
}

}  // namespace
}  // namespace ostrel
