// SPDX-License-Identifier: GPL-3.0-or-later
// The window session driven through a fake front end over logs in a temporary folder: what each
// step shows, says, asks and writes, the same for both windows. The folders are read by the
// system's own reader (under Wine, the Windows one).
#include <gtest/gtest.h>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analyze.h"
#include "report/report_output.h"
#include "support/logs.h"
#include "support/message_recorder.h"
#include "window/logic/match_report.h"
#include "window/logic/table_export.h"
#include "window/logic/window_layout.h"
#include "window/logic/window_session.h"
#ifdef _WIN32
#include "window/logic/win32_system.h"
#else
#include "window/logic/posix_folder_reader.h"
#endif

namespace ostrel {
namespace {

#ifdef _WIN32
using SystemFolderReader = WindowsFolderReader;
#else
using SystemFolderReader = PosixFolderReader;
#endif

// A message as the user saw it, and whether the busy cursor was on then.
struct Shown {
    std::string text;
    std::string title;
    bool busy = false;
};

// The window: what it was asked to show, and answers set by the test.
class FakeWindow final : public WindowFrontEnd, public MessageSink {
  public:
    void ShowBrowseView() override { view = View::Browse; }
    void ShowResultsView(const ResultsTable& table) override {
        view = View::Results;
        rows.clear();
        for (const ResultsLabel& label : table.PlayerLabels) rows.push_back(label.text);
    }
    void ShowInfoLine(const InfoLine& line) override { info = line; }
    // Five pixels a character, about Tahoma's.
    int InfoLineWidth(std::string_view text) const override {
        int width = 0;
        for (const char c : text) width += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 5;
        return width;
    }
    MessageSink& Messages() override { return *this; }
    void ShowMessage(std::string_view text, std::string_view title, MessageIcon) override {
        shown.push_back({std::string(text), std::string(title), busy > 0});
    }
    std::optional<SaveAnswer> AskSavePath(const SaveQuestion& question) override {
        questions.push_back(question);
        return answer;
    }
    std::string PageFolder() override { return pageFolder; }
    bool OpenPage(const std::string& path) override {
        pages.push_back(path);
        return browserOpens;
    }
    void CopyToClipboard(const std::string& text) override { clipboard = text; }
    void SetBusy(bool on) override { busy += on ? 1 : -1; }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Shown& message : shown) texts.push_back(message.text);
        return texts;
    }

    std::optional<View> view;
    std::vector<std::string> rows;
    InfoLine info;
    std::vector<Shown> shown;
    std::vector<SaveQuestion> questions;
    std::optional<SaveAnswer> answer;
    std::string pageFolder;
    std::vector<std::string> pages;
    bool browserOpens = true;
    std::string clipboard;
    int busy = 0;
};

// The lists, filled by the system's reader as a window's are.
class FakeLists final : public BrowseLists {
  public:
    explicit FakeLists(const FolderReader& reader) : reader_(reader) {}

    bool OpenFolder(const std::string& folder) override {
        if (!reader_.Opens(folder)) return false;
        const auto entries = reader_.Read(folder);
        if (!entries) return false;
        folder_ = folder;
        files = ListedFiles(*entries);
        selected_.clear();
        return true;
    }
    bool SelectFile(const std::string& name) override {
        for (const std::string& file : files) {
            if (file == name) selected_ = name;
        }
        return selected_ == name;
    }
    std::string Folder() const override { return folder_; }
    std::string SelectedFile() const override { return selected_; }
    void ReadDrives() override { ++drivesRead; }

    std::vector<std::string> files;
    int drivesRead = 0;

  private:
    const FolderReader& reader_;
    std::string folder_;
    std::string selected_;
};

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

const std::string kFiveLineLog = testing::OverviewLog();
// An empty line, which no game log has (examples/not-a-log.log).
const std::string kNotALog = "Shopping list\r\r\neggs\r\n";
// A server's match, as the match statistics read it; the table counts it too.
const std::string kMatchLog =
    testing::CrLfLog({"Loading map: kpdm1", "Alice entered the game", "Bob entered the game",
                      "Bob was minced by Alice's rocket", "Alice was minced by Bob's rocket"});

std::string TooManyPlayersWithKillsLog() {
    std::string log = "Loading map: kpdm1\r\n";
    for (int p = 1; p <= 17; ++p) log += "Gangster" + std::to_string(p) + " entered the game\r\n";
    return log + "Gangster2 was minced by Gangster1's rocket\r\n";
}

std::string LegendLine(const std::string& fileName) {
    return ResultsInfoLine(fileName);
}

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef _WIN32
        const int process = ::_getpid();
#else
        const int process = ::getpid();
#endif
        root_ = std::filesystem::temp_directory_path() /
                ("ostrel-session-" + std::to_string(process) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "pages");
        window_.pageFolder = Utf8(root_ / "pages");
    }
    void TearDown() override {
        std::filesystem::remove_all(root_);
    }

    std::string Path(const std::string& name) const {
        return Utf8(root_ / name);
    }
    std::string Root() const {
        return Utf8(root_);
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    static std::string Contents(const std::string& path) {
        std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // A click on the file of that name in the folder browsed.
    void Click(const std::string& name) {
        ASSERT_TRUE(lists_.SelectFile(name)) << name << " is not listed";
        session_.RunSelectedFile();
    }
    void Browse() {
        ASSERT_TRUE(lists_.OpenFolder(Root()));
    }

    std::filesystem::path root_;
    FakeWindow window_;
    SystemFolderReader reader_;
    FakeLists lists_{reader_};
    WindowSession session_{window_, lists_, reader_};
};

TEST_F(SessionTest, AClickShowsTheTableOrItsMessagesAndOkGoesBack) {
    struct Case {
        const char* name;
        std::string log;
        View view;
        std::size_t rows;
        std::vector<std::string> messages;
    };
    for (const Case& c : std::vector<Case>{
             {"five.log", kFiveLineLog, View::Results, 2, {}},
             {"text.log",
              kNotALog,
              View::Browse,
              0,
              {"It's NOT Kingpin log file or file is corrupted!"}},
             // The table's message, then the word that a match report exists.
             {"server.log",
              TooManyPlayersWithKillsLog(),
              View::Browse,
              0,
              {"Too many players in log. Max. is 16!", MatchReportHint(View::Browse)}},
         }) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.log);
        Browse();
        window_ = FakeWindow();
        window_.pageFolder = Utf8(root_ / "pages");
        session_.Start();
        Click(c.name);
        EXPECT_EQ(session_.ShownView(), c.view);
        EXPECT_EQ(window_.view.value_or(View::Browse), c.view);
        EXPECT_EQ(window_.rows.size(), c.rows);
        EXPECT_EQ(window_.Texts(), c.messages);
        // Every message comes under the busy cursor, which is off again afterwards.
        for (const Shown& message : window_.shown) EXPECT_TRUE(message.busy) << message.text;
        EXPECT_EQ(window_.busy, 0);
        EXPECT_EQ(window_.info.text,
                  c.view == View::Results ? LegendLine(c.name) : StartInfoLine());

        session_.Ok();
        EXPECT_EQ(session_.ShownView(), View::Browse);
        EXPECT_EQ(window_.view, View::Browse);
        // The info line names the file still selected.
        EXPECT_EQ(window_.info.text, LegendLine(c.name));
    }
}

TEST_F(SessionTest, F5ReadsTheShownLogOrTheFolderAgain) {
    Write("live.log", kFiveLineLog);
    Browse();
    Click("live.log");
    ASSERT_EQ(window_.rows.size(), 2u);

    // The game goes on writing: F5 shows the log as it is now.
    Write("live.log", kFiveLineLog + "Carl entered the game\r\n");
    session_.Do(Command::Refresh);
    EXPECT_EQ(window_.rows.size(), 3u);
    EXPECT_EQ(window_.info.text, LegendLine("live.log"));
    EXPECT_TRUE(window_.shown.empty());

    // Read again without a table: its message, and back to browsing as "O.K." goes.
    Write("live.log", kNotALog);
    session_.Do(Command::Refresh);
    EXPECT_EQ(window_.Texts(),
              std::vector<std::string>{"It's NOT Kingpin log file or file is corrupted!"});
    EXPECT_EQ(session_.ShownView(), View::Browse);
    EXPECT_EQ(window_.view, View::Browse);

    // Browsing: the drives, the folder and its new files, the selection kept, no run.
    Write("added.log", "x");
    session_.Do(Command::Refresh);
    EXPECT_EQ(lists_.drivesRead, 1);
    EXPECT_EQ(lists_.files, (std::vector<std::string>{"added.log", "live.log"}));
    EXPECT_EQ(lists_.SelectedFile(), "live.log");
    EXPECT_EQ(window_.shown.size(), 1u);

    // The folder removed: F5 goes up to the nearest one that is still there.
    std::filesystem::create_directories(root_ / "gone" / "inner");
    ASSERT_TRUE(lists_.OpenFolder(Path("gone/inner")));
    std::filesystem::remove_all(root_ / "gone");
    session_.Do(Command::Refresh);
    EXPECT_EQ(lists_.Folder(), Root());
}

TEST_F(SessionTest, OpenPathBrowsesAFolderOrAnalysesAFile) {
    std::filesystem::create_directories(root_ / "server");
    Write("server/five.log", kFiveLineLog);
    Write("match.dat", kMatchLog);

    // A folder is browsed, nothing analysed.
    session_.OpenPath(Path("server"));
    EXPECT_EQ(lists_.Folder(), Path("server"));
    EXPECT_EQ(session_.ShownView(), View::Browse);
    EXPECT_FALSE(window_.view.has_value());

    // A file is selected in its folder and analysed.
    session_.OpenPath(Path("server/five.log"));
    EXPECT_EQ(lists_.SelectedFile(), "five.log");
    EXPECT_EQ(session_.ShownView(), View::Results);
    EXPECT_EQ(window_.info.text, LegendLine("five.log"));

    // From the results view as after "O.K."; a file of another pattern is analysed as named,
    // its folder browsed.
    session_.OpenPath(Path("match.dat"));
    EXPECT_EQ(lists_.Folder(), Root());
    EXPECT_EQ(lists_.SelectedFile(), "");
    EXPECT_EQ(window_.rows.size(), 2u);
    EXPECT_EQ(window_.info.text, LegendLine("match.dat"));

    // A file that is not there says so and leaves the browse view.
    session_.OpenPath(Path("server/gone.log"));
    ASSERT_EQ(window_.shown.size(), 1u);
    EXPECT_EQ(window_.shown.front().text.rfind("Cannot read the file", 0), 0u);
    EXPECT_EQ(session_.ShownView(), View::Browse);
    EXPECT_EQ(lists_.Folder(), Path("server"));
}

TEST_F(SessionTest, TheTableIsCopiedAndSavedAsTheReportPrintsIt) {
    Write("six.log", kFiveLineLog);
    Browse();
    // Browsing there is no table to copy or save.
    session_.Do(Command::CopyTable);
    session_.Do(Command::SaveTable);
    EXPECT_TRUE(window_.clipboard.empty());
    EXPECT_TRUE(window_.questions.empty());

    Click("six.log");
    MatchRecord record;
    testing::MessageRecorder quiet;
    AnalyzeText(kFiveLineLog, record, quiet);
    session_.Do(Command::CopyTable);
    EXPECT_EQ(window_.clipboard, CopiedTable(record, kClipboardLineEnds));

    // The dialog offers the three types in the browsed folder; the type chosen is written.
    window_.answer = SaveAnswer{Path("saved.csv"), 1};
    session_.Do(Command::SaveTable);
    ASSERT_EQ(window_.questions.size(), 1u);
    const SaveQuestion& question = window_.questions.front();
    EXPECT_EQ(question.title, kSaveTableTitle);
    ASSERT_EQ(question.types.size(), kSavedTypes.size());
    EXPECT_EQ(question.types[1].filter, "CSV (*.csv)");
    EXPECT_EQ(question.types[1].suffix, "csv");
    EXPECT_EQ(question.folder, Root());
    EXPECT_EQ(question.name, "six-table");
    EXPECT_EQ(Contents(Path("saved.csv")),
              FormatTable(ReportFormat::Csv, record, Path("six.log"), {}));
    EXPECT_TRUE(window_.shown.empty());

    // A place that cannot be written says so, and leaves nothing behind; a cancelled dialog
    // writes nothing.
    window_.answer = SaveAnswer{Path("missing/saved.txt"), 0};
    session_.Do(Command::SaveTable);
    ASSERT_EQ(window_.shown.size(), 1u);
    EXPECT_EQ(window_.shown.front().text.rfind(
                  "Cannot save the table to " + Path("missing/saved.txt") + ": ", 0),
              0u);
    window_.answer.reset();
    session_.Do(Command::SaveTable);
    EXPECT_EQ(window_.shown.size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_),
                            std::filesystem::directory_iterator()),
              3);  // pages, six.log, saved.csv
}

TEST_F(SessionTest, TheMatchReportOpensFromThePageFolderOrIsSavedBesideTheLog) {
    Write("match.log", kMatchLog);
    Write("five.log", kFiveLineLog);
    Browse();
    const std::string page = *MatchReportPage(Path("match.log"), window_);

    // Browsing with no file selected there is nothing to report on.
    session_.Do(Command::MatchReport);
    EXPECT_TRUE(window_.pages.empty());

    // Browsing, of the selected file, without a run; in the results view, of the log shown.
    for (const View view : {View::Browse, View::Results}) {
        ASSERT_TRUE(lists_.SelectFile("match.log"));
        if (view == View::Results) session_.RunSelectedFile();
        ASSERT_EQ(session_.ShownView(), view);
        window_.pages.clear();
        session_.Do(Command::MatchReport);
        ASSERT_EQ(window_.pages.size(), 1u);
        EXPECT_EQ(window_.pages.front(), Utf8(root_ / "pages" / "match-match-report.html"));
        EXPECT_EQ(Contents(window_.pages.front()), page);
        EXPECT_TRUE(window_.shown.empty());
    }

    // Without a browser the user learns where the page is.
    window_.browserOpens = false;
    session_.Do(Command::MatchReport);
    EXPECT_EQ(window_.Texts(), std::vector<std::string>{NoBrowserMessage(window_.pages.back())});

    // Saved where the user chooses, offered beside the log.
    window_.answer = SaveAnswer{Path("chosen.html"), 0};
    session_.Do(Command::SaveMatchReport);
    ASSERT_EQ(window_.questions.size(), 1u);
    EXPECT_EQ(window_.questions.front().title, kSaveMatchReportTitle);
    EXPECT_EQ(window_.questions.front().folder, Root());
    EXPECT_EQ(window_.questions.front().name, "match-match-report.html");
    ASSERT_EQ(window_.questions.front().types.size(), 1u);
    EXPECT_EQ(window_.questions.front().types.front().suffix, "html");
    EXPECT_EQ(Contents(Path("chosen.html")), page);

    // A log without kills or deaths has no report: an "Info:" box, and no page or dialog.
    session_.Ok();
    Click("five.log");
    window_.shown.clear();
    window_.pages.clear();
    session_.Do(Command::MatchReport);
    session_.Do(Command::SaveMatchReport);
    EXPECT_EQ(window_.Texts(),
              (std::vector<std::string>{std::string(kNoMatchEvents), std::string(kNoMatchEvents)}));
    EXPECT_TRUE(window_.pages.empty());
    EXPECT_EQ(window_.questions.size(), 1u);
}

TEST_F(SessionTest, AServerLogSaysThatItsMatchReportScoresIt) {
    const std::string echoed =
        "[ Loading map: kpdm1\r\n[ Alice entered the game\r\n"
        "[ Bob entered the game\r\n";
    struct Case {
        const char* name;
        std::string log;
        bool serverNote;
    };
    for (const Case& c : std::vector<Case>{
             {"server.log", echoed + "[ Bob was minced by Alice's rocket\r\n", true},
             // A server's log without a kill has no match report to point to.
             {"quiet.log", echoed + "[ Alice was mortally wounded by Bob\r\n", false},
             // A client's log with kills: the table is the game's own count.
             {"client.log", kMatchLog, false},
         }) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.log);
        Browse();
        Click(c.name);
        ASSERT_EQ(session_.ShownView(), View::Results);
        EXPECT_EQ(window_.info.text,
                  ResultsInfoLine(c.name, c.serverNote ? ServerLogNote() : kLegendText));
        EXPECT_TRUE(window_.shown.empty());
        // The note belongs to the results view; browsing shows the legend.
        session_.Ok();
        EXPECT_EQ(window_.info.text, LegendLine(c.name));
    }
    EXPECT_EQ(ServerLogNote(),
              "SERVER LOG: the game's scoring is in its match report (Matches, Ctrl+M)");
}

TEST_F(SessionTest, ALongFileNameIsShortenedOnTheInfoLineAndWholeInItsTip) {
    const std::string name = std::string(80, 'n') + ".log";
    Write(name, kFiveLineLog);
    Browse();
    Click(name);
    const std::string& shown = window_.info.text;
    EXPECT_LE(window_.InfoLineWidth(shown), kLblInfoRect.width);
    // As much of the name as fits, then "…", the legend and the version whole.
    EXPECT_GT(window_.InfoLineWidth(shown) + 5, kLblInfoRect.width) << shown;
    EXPECT_EQ(shown.rfind("FILE: nnnn", 0), 0u) << shown;
    EXPECT_NE(shown.find("n\u2026    LEGEND: "), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with(ResultsInfoLine("").substr(std::string("FILE: ").size())));
    EXPECT_EQ(window_.info.tip, name);

    session_.Ok();
    EXPECT_EQ(window_.info.tip, name);
    // A short name shows whole, without a tip.
    Write("six.log", kFiveLineLog);
    Browse();
    Click("six.log");
    EXPECT_EQ(window_.info, (InfoLine{LegendLine("six.log"), {}}));
}

}  // namespace
}  // namespace ostrel
