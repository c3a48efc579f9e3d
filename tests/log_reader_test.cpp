// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/log_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/gzip.h"
#include "support/message_recorder.h"
#include "support/param_name.h"

namespace ostrel {
namespace {

// Lines as strings; an empty line (the not-a-log mark) shows as "<empty>".
std::vector<std::string> LinesOf(std::string_view text) {
    // Next gives false at the end of the text and also after an empty line: "\rab\r\n" yields the
    // mark alone, and its "ab" is not handed out.
    std::vector<std::string> lines;
    LogLine line;
    for (LogLines reader(text); reader.Next(line);) {
        // A blank line has empty text without being the mark: the second line of "ab\r\n\r\ncd" is
        // "". The flag must be asked first, or both would show alike.
        lines.push_back(line.empty ? "<empty>" : std::string(line.text));
    }
    return lines;
}

// PrintTo makes gtest print a failing case by its name instead of dumping its fields, whose texts
// hold control characters and even a NUL.
struct ReaderCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
    friend void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }
};

class LogLinesTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(LogLinesTest, CutsTheTextAsTheGameLogIsRead) {
    EXPECT_EQ(LinesOf(GetParam().text), GetParam().lines);
}

// With a CR in the text, a line ends at a CR, and the LF after it belongs to the next line, which
// drops it. In "ab\r\n\r\ncd\r\n" the second line starts at 3 on an LF, so the CR at 4 ends a
// blank line; in "ab\r\rcd\r\n" it starts at 3 on a CR, which is the empty line that stops the
// reading. A line needs a character after its first: "ab\rX" would start one at 3, the last
// character, and so has only "ab".
INSTANTIATE_TEST_SUITE_P(
    CarriageReturnEnds, LogLinesTest,
    ::testing::Values(
        ReaderCase{"EmptyText", "", {}}, ReaderCase{"SingleCharacterStartsNoLine", "A", {}},
        ReaderCase{"CrLfLines", "ab\r\ncd\r\n", {"ab", "cd"}},
        ReaderCase{"LastLineEndsInCrAlone", "ab\r\ncd\r", {"ab", "cd"}},
        ReaderCase{"LastLineWithoutLineEnd", "ab\r\ncd", {"ab", "cd"}},
        ReaderCase{"BlankLineIsALoneCrNotEmpty", "ab\r\n\r\ncd\r\n", {"ab", "", "cd"}},
        ReaderCase{"LeadingCrIsEmptyLine", "\rab\r\n", {"<empty>"}},
        ReaderCase{"TwoCrsInARowStopAtEmptyLine", "ab\r\rcd\r\n", {"ab", "<empty>"}},
        ReaderCase{"LastCharacterNeverBeginsALine", "ab\rX", {"ab"}},
        ReaderCase{"LineMayBeginAtLastButOneCharacter", "ab\r\nX", {"ab", "X"}},
        ReaderCase{"LeadingLfOfFirstLineDropped", "\nab\r\n", {"ab"}},
        ReaderCase{"LfInsideALineIsKept", "a\nb\r\nc\r\n", {"a\nb", "c"}},
        ReaderCase{"OnlyOneLeadingLfDropped", "ab\r\n\ncd\r\n", {"ab", "\ncd"}},
        ReaderCase{
            "NulBytesAreOrdinaryCharacters", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}}),
    testing::ByCaseName());

// These edges follow from the CR LF form of the same text. "ab\nX" has a line "X" although it
// starts at the last character, because in "ab\r\nX" that line starts at the LF, last but one.
// "ab\n" ends after "ab", because in "ab\r\n" only the final LF is left.
INSTANTIATE_TEST_SUITE_P(
    LineFeedOnlyEnds, LogLinesTest,
    ::testing::Values(ReaderCase{"LfLines", "ab\ncd\n", {"ab", "cd"}},
                      ReaderCase{"NoFinalLineEnd", "ab\ncd", {"ab", "cd"}},
                      ReaderCase{"BlankLine", "ab\n\ncd\n", {"ab", "", "cd"}},
                      ReaderCase{"LeadingLfIsEmptyLine", "\nab\n", {"<empty>"}},
                      ReaderCase{"LoneLfIsEmptyLine", "\n", {"<empty>"}},
                      ReaderCase{"SingleCharacterStartsNoLine", "a", {}},
                      ReaderCase{"LineMayBeginAtLastCharacterAfterLf", "ab\nX", {"ab", "X"}},
                      ReaderCase{"FinalLfStartsNoLine", "ab\n", {"ab"}}),
    testing::ByCaseName());

// Puts a CR before every LF. A text without an LF comes back as it is, so it must hold no CR of
// its own for the result to be its CR LF form.
std::string WithCrLf(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A log without any CR reads exactly like the same log with CR LF line ends.
TEST(LogLines, LineFeedOnlyLogReadsLikeItsCrLfForm) {
    // The standard fixes the sequence of mt19937 for a seed, so a failing round comes up again in
    // every run.
    std::mt19937 random(7);
    // Two of the five characters are LF, so blank lines, leading LFs and final LFs come up often.
    const std::string alphabet = "ab \n\n";
    for (int round = 0; round < 5000; ++round) {
        // Lengths run from 0 to 11, which keeps the first and last characters, where the rules
        // differ, a large part of each text.
        std::string text(random() % 12, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        ASSERT_EQ(LinesOf(text), LinesOf(WithCrLf(text)))
            << "text: " << ::testing::PrintToString(text);
    }
}

// In this text the first CR is at 2, the LF at 3 and two more CRs at 4 and 5. The first line moves
// the position to 3. The second drops the LF, ends at 4 and moves it to 5. The third starts on a
// CR, is the empty line, and leaves the position at 5, so a caller that went on after it would
// read it again without end.
TEST(ReadLine, EmptyLineLeavesThePositionAndLaterLinesMovePastTheirEnd) {
    const std::string_view text = "ab\r\n\r\rcd";
    std::size_t position = 0;
    EXPECT_EQ(ReadLine(text, position, LineEnds::CarriageReturn).text, "ab");
    EXPECT_EQ(position, 3u);
    const LogLine second = ReadLine(text, position, LineEnds::CarriageReturn);
    EXPECT_EQ(second.text, "");
    EXPECT_FALSE(second.empty);
    EXPECT_EQ(position, 5u);
    EXPECT_TRUE(ReadLine(text, position, LineEnds::CarriageReturn).empty);
    EXPECT_EQ(position, 5u);
}

// Gives each test a folder of its own, made before it and removed after it. The process id keeps
// apart runs at the same time, and the test's name keeps apart the tests of one run.
class ReadLogFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("ostrel-reader-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an ended run with the same process id would bring its files into this
        // test.
        std::filesystem::remove_all(folder_);
        // The name of a parameterized test holds a slash, so this path can be two levels deep,
        // which create_directory would not make.
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string PathOf(const char* name) const { return (folder_ / name).string(); }

    // Reading path fails at once with the one message that gives reason.
    void ExpectRefused(const std::string& path, const std::string& reason) {
        SCOPED_TRACE(path);
        // A test may call this several times, and the count below is of this call's messages
        // alone.
        messages_.messages.clear();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReadLogFile(path, contents_, messages_));
        // A steady clock is not moved by changes of the system time. The bound is wide enough for
        // a slow machine, yet far below what reading an endless device would take.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_TRUE(contents_.empty());
        // The lines below index the first message, so a wrong count has to end the helper here.
        ASSERT_EQ(messages_.messages.size(), 1u);
        EXPECT_EQ(messages_.messages[0].text,
                  "Cannot read the file \"" + path + "\": " + reason + ".");
        EXPECT_EQ(messages_.messages[0].title, "Info:");
        EXPECT_EQ(messages_.messages[0].icon, MessageIcon::Information);
    }

    std::filesystem::path folder_;
    testing::MessageRecorder messages_;
    // Starts filled, so that a refusal has to clear it and a successful read has to replace it,
    // even with an empty text.
    std::string contents_ = "stale";
};

TEST_F(ReadLogFileTest, ReadsEveryByteOfARegularFile) {
    // The length is given because the text holds a NUL, at which a plain C string would end after
    // 5 of the 12 bytes.
    const std::string bytes("one\r\n\0two\xff\r\n", 12);
    // Binary mode keeps Windows from turning LF into CR LF. The temporary stream closes at the end
    // of the statement, so the bytes are in the file before it is read.
    std::ofstream(PathOf("x.log"), std::ios::binary) << bytes;
    ASSERT_TRUE(ReadLogFile(PathOf("x.log"), contents_, messages_));
    EXPECT_EQ(contents_, bytes);
    EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(ReadLogFileTest, RefusesAMissingFileAndAFolderWithOneMessage) {
    std::filesystem::create_directory(PathOf("folder.log"));
    ExpectRefused(PathOf("missing.log"), "No such file or directory");
    ExpectRefused(PathOf("folder.log"), "it is a folder");
}

TEST_F(ReadLogFileTest, RefusesFifosAndDevicesAtOnce) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs and /dev are POSIX only";
#else
    // Nobody opens the FIFO for writing, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(PathOf("fifo.log").c_str(), 0600), 0);
    // The link has an ordinary log name, and its target has no end: what counts is the file it
    // leads to.
    std::filesystem::create_symlink("/dev/zero", PathOf("zero.log"));
    ExpectRefused(PathOf("fifo.log"), "it is not a regular file");
    ExpectRefused(PathOf("zero.log"), "it is not a regular file");
#endif
}

TEST_F(ReadLogFileTest, RefusesWindowsDevicesAtOnce) {
#ifndef _WIN32
    GTEST_SKIP() << "Windows devices exist on Windows only";
#else
    // A pipe that exists, and whose reading would wait for a writer that never comes.
    const std::string pipe = "\\\\.\\pipe\\ostrel-" + std::to_string(::getpid());
    // Widening byte by byte is right here because the name is pure ASCII.
    const std::wstring wide_pipe(pipe.begin(), pipe.end());
    HANDLE server = ::CreateNamedPipeW(wide_pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1,
                                       4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    // The same pipe by a name that is no device's: refused by what it is once open.
    const std::string pipe_by_root =
        "\\\\?\\GLOBALROOT\\Device\\NamedPipe\\ostrel-" + std::to_string(::getpid());
    // Device names count in either case, with an extension, with a space before it, and inside a
    // folder. The pipe that was not created gets the same reason as the one that was, not that of
    // a missing file.
    for (const std::string& device :
         {std::string("CON"), std::string("nul"), std::string("COM1"), std::string("CONIN$"),
          std::string("\\\\.\\C:"), pipe, std::string("//./pipe/ostrel-none"), pipe_by_root,
          PathOf("con.log"), PathOf("Lpt9 .txt")}) {
        ExpectRefused(device, "it is not a regular file");
    }
    ::CloseHandle(server);
#endif
}

// A gzip file is read as the text it holds, whole, whatever its name; one that is damaged or
// cut short yields nothing but its message.
struct GzipCase {
    // An empty reason marks a case that can be read; otherwise text stays empty and is not looked
    // at.
    std::string name;
    std::string bytes;
    std::string text;    // read from it
    std::string reason;  // or why it is refused
};

std::ostream& operator<<(std::ostream& out, const GzipCase& c) {
    return out << c.name;
}

std::vector<GzipCase> GzipCases() {
    using testing::Gzip;
    const std::string log = "Alice entered the game\r\nBob was mortally wounded by Alice\r\n";
    const std::string packed = Gzip(log);
    std::string damaged = packed;
    // The middle byte lies in the deflate data, past the header and before the trailer.
    damaged[packed.size() / 2] = static_cast<char>(damaged[packed.size() / 2] ^ 0x55);
    std::string wrong_check = packed;
    // A gzip member ends in four bytes of CRC-32 and four of length, so this flips one bit of the
    // checksum's third byte. The data still unpacks, and only the check can tell.
    wrong_check[packed.size() - 6] = static_cast<char>(wrong_check[packed.size() - 6] ^ 1);
    // Long enough that its deflate data spans more than one read.
    std::string long_log;
    for (int i = 0; long_log.size() < 3 * 1024 * 1024; ++i) {
        long_log += "Player" + std::to_string(i % 977) + " entered the game\r\n";
    }
    // Two reasons are told apart: bytes that contradict the format are damage, and bytes that stop
    // too early are an incomplete file. CutShort loses 3 of the 8 trailer bytes, so all its text
    // is there and it is still refused. Members one after the other read as one text, an empty one
    // adding nothing.
    return {
        {"Plain", packed, log, ""},
        {"Concatenated", packed + Gzip("Carl cratered\r\n"), log + "Carl cratered\r\n", ""},
        {"LongerThanOneRead", Gzip(long_log), long_log, ""},
        {"EmptyText", Gzip(""), "", ""},
        {"EmptyMemberBetween", packed + Gzip("") + packed, log + log, ""},
        {"Damaged", damaged, "", "it is a damaged gzip file"},
        {"WrongCheckSum", wrong_check, "", "it is a damaged gzip file"},
        {"CutShort", packed.substr(0, packed.size() - 3), "", "it is not a complete gzip file"},
        {"MagicBytesOnly", "\x1f\x8b", "", "it is not a complete gzip file"},
        {"SecondMemberCut", packed + packed.substr(0, 12), "", "it is not a complete gzip file"},
        {"GarbageAfterMember", packed + "garbage", "", "it is a damaged gzip file"},
        // Only both magic bytes make a gzip file.
        {"FirstMagicByteOnly", "\x1f\x8c rest", "\x1f\x8c rest", ""},
        {"OneByte", "\x1f", "\x1f", ""},
    };
}

// ReadLogFileTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GzipFileTest : public ReadLogFileTest, public ::testing::WithParamInterface<GzipCase> {};

TEST_P(GzipFileTest, ReadsTheTextItHoldsOrRefusesIt) {
    const GzipCase& c = GetParam();
    // The name says nothing: the first bytes do.
    std::ofstream(PathOf("x.log"), std::ios::binary) << c.bytes;
    if (c.reason.empty()) {
        ASSERT_TRUE(ReadLogFile(PathOf("x.log"), contents_, messages_));
        EXPECT_EQ(contents_, c.text);
        EXPECT_TRUE(messages_.messages.empty());
    } else {
        ExpectRefused(PathOf("x.log"), c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GzipFileTest, ::testing::ValuesIn(GzipCases()),
                         testing::ByCaseName{});

// Unpacking gives the open file a text of its own, so what later happens to the path does not
// reach it.
TEST_F(ReadLogFileTest, AGzipFileIsReadFromACopyThatNeverChanges) {
    std::ofstream(PathOf("x.log.gz"), std::ios::binary) << testing::Gzip("one\r\ntwo\r\n");
    LogFile file;
    ASSERT_TRUE(file.Open(PathOf("x.log.gz"), messages_));
    EXPECT_TRUE(file.Copied());
    // The size is that of the unpacked text, two lines of 5 bytes, not of the gzip file.
    EXPECT_EQ(file.Size(), 10u);
    // Overwriting the gzip file changes nothing of what is read.
    std::ofstream(PathOf("x.log.gz"), std::ios::binary) << "other";
    // The file at the path has changed by now, but the copy that is read has not.
    EXPECT_TRUE(file.Unchanged());
    char read[16] = {};
    std::size_t got = 0;
    // Offset 5 is the start of the second line. The buffer has room for 16 bytes and only 5 are
    // left: a short read at the end succeeds and tells its length in got.
    ASSERT_TRUE(file.ReadAt(5, read, sizeof read, got));
    EXPECT_EQ(std::string(read, got), "two\r\n");

    LogFile plain;
    // The path now holds "other". Without the magic bytes it is read in place, although its name
    // still ends in .gz.
    ASSERT_TRUE(plain.Open(PathOf("x.log.gz"), messages_));
    EXPECT_FALSE(plain.Copied());
}

}  // namespace
}  // namespace ostrel
