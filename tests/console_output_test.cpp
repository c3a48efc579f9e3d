// SPDX-License-Identifier: GPL-3.0-or-later
// Text for a Windows console: UTF-8 turned into UTF-16 characters however the program's writes
// cut it, with the bytes that are no character shown as U+FFFD as ValidUtf8 shows them.
#include "report/console_output.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/param_name.h"

namespace ostrel {
namespace {

// What a console was given, write by write.
class RecordedConsole final : public ConsoleDevice {
  public:
    bool Write(std::u16string_view text) override {
        writes.emplace_back(text);
        return works;
    }
    std::u16string Shown() const {
        std::u16string shown;
        for (const std::u16string& write : writes) shown += write;
        return shown;
    }

    std::vector<std::u16string> writes;
    bool works = true;
};

// Whether a write holds only whole characters: a surrogate pair split between two calls of
// WriteConsoleW shows as two wrong characters.
bool WholeCharacters(const std::u16string& text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        if (unit >= 0xDC00 && unit < 0xE000) return false;
        if (unit >= 0xD800 && unit < 0xDC00) {
            if (at + 1 == text.size() || text[at + 1] < 0xDC00 || text[at + 1] >= 0xE000) {
                return false;
            }
            ++at;
        }
    }
    return true;
}

struct ConsoleCase {
    const char* name;
    std::string utf8;
    std::u16string shown;
};

void PrintTo(const ConsoleCase& c, std::ostream* out) {
    *out << c.name;
}

class ConsoleTextTest : public ::testing::TestWithParam<ConsoleCase> {};

// Written whole, cut in two anywhere, and cut in three anywhere, with a flush after each piece
// (as standard error has): the console shows the same characters every time.
TEST_P(ConsoleTextTest, ShowsTheSameCharactersHoweverTheTextIsCut) {
    const ConsoleCase& c = GetParam();
    const std::size_t size = c.utf8.size();
    for (std::size_t first = 0; first <= size; ++first) {
        for (std::size_t second = first; second <= size; ++second) {
            RecordedConsole console;
            {
                ConsoleWriter writer(console);
                for (const std::string& piece :
                     {c.utf8.substr(0, first), c.utf8.substr(first, second - first),
                      c.utf8.substr(second)}) {
                    EXPECT_TRUE(writer.Write(piece));
                    EXPECT_TRUE(writer.Flush());
                }
            }
            EXPECT_EQ(console.Shown(), c.shown) << "cut at " << first << " and " << second;
            for (const std::u16string& write : console.writes) {
                EXPECT_TRUE(WholeCharacters(write)) << "cut at " << first << " and " << second;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConsoleTextTest,
    ::testing::Values(
        ConsoleCase{"Ascii", "Bugsy 003/001\n", u"Bugsy 003/001\n"},
        ConsoleCase{"TwoByteLetters", "Hr\xC3\xA1\xC4\x8D \xC5\xBDluv",
                    u"Hr\u00E1\u010D \u017Dluv"},
        ConsoleCase{"ThreeBytes", "\xE2\x80\xA6 \xE2\x82\xAC", u"\u2026 \u20AC"},
        ConsoleCase{"SurrogatePair", "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
        // The terminal redraw's moves pass as they are.
        ConsoleCase{"CursorMoves", "\x1B[3F\x1B[J(in progress)", u"\x1B[3F\x1B[J(in progress)"},
        // ValidUtf8's rule: each byte of what is no whole, shortest, valid sequence is one
        // U+FFFD.
        ConsoleCase{"LoneContinuation", "a\x80z", u"a\uFFFDz"},
        ConsoleCase{"Windows1250Byte", "Hr\xE1\xE8", u"Hr\uFFFD\uFFFD"},
        ConsoleCase{"SequenceCutByAnother",
                    "\xE2\x82"
                    "A\xC3\xA1",
                    u"\uFFFD\uFFFDA\u00E1"},
        ConsoleCase{"LeadThenLead", "\xE2\xC3\xA1", u"\uFFFD\u00E1"},
        ConsoleCase{"Overlong", "\xC0\xAF\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        ConsoleCase{"Surrogate", "\xED\xA0\x80!", u"\uFFFD\uFFFD\uFFFD!"},
        ConsoleCase{"BeyondUnicode", "\xF4\x90\x80\x80\xF5", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        // The text ends inside a character: what was kept shows when the writer is finished.
        ConsoleCase{"EndsMidCharacter", "ok \xF0\x9F\x98", u"ok \uFFFD\uFFFD\uFFFD"}),
    testing::ByCaseName());

// A character cut between two writes is not shown by a flush in between: it waits for its rest.
TEST(ConsoleWriterTest, KeepsACutCharacterUntilTheNextWrite) {
    RecordedConsole console;
    ConsoleWriter writer(console);
    writer.Write("Hr\xC3\xA1\xC4");
    writer.Flush();
    writer.Write("\x8D\n");
    writer.Flush();
    EXPECT_EQ(console.writes, (std::vector<std::u16string>{u"Hr\u00E1", u"\u010D\n"}));
}

// A long text reaches the console before the flush, in whole characters.
TEST(ConsoleWriterTest, WritesALongTextAsItGoes) {
    RecordedConsole console;
    ConsoleWriter writer(console);
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "\xF0\x9F\x98\x80";
    for (std::size_t at = 0; at < text.size(); at += 7) writer.Write(text.substr(at, 7));
    EXPECT_FALSE(console.writes.empty());
    writer.Flush();
    std::u16string expected;
    for (int i = 0; i < 20000; ++i) expected += u"\U0001F600";
    EXPECT_EQ(console.Shown(), expected);
    for (const std::u16string& write : console.writes) EXPECT_TRUE(WholeCharacters(write));
}

// A console that refuses the text is a failed write, and stays one: the exit status says so.
TEST(ConsoleWriterTest, ReportsAFailedWrite) {
    RecordedConsole console;
    console.works = false;
    ConsoleWriter writer(console);
    EXPECT_TRUE(writer.Write("table\n"));  // gathered only
    EXPECT_FALSE(writer.Flush());
    console.works = true;
    EXPECT_FALSE(writer.Write("more\n"));
    EXPECT_FALSE(writer.Flush());
}

}  // namespace
}  // namespace ostrel
