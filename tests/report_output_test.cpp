// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_output.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analysis/analyze.h"
#include "report/json_output.h"
#include "support/logs.h"
#include "support/message_recorder.h"

namespace ostrel {
namespace {

// Checks the report's format names and its text, CSV and JSON writers on small logs held in
// memory. A log goes through AnalyzeText into a MatchRecord, and that record is handed to a single
// formatter. Text and CSV are compared as whole strings, JSON mostly after parsing it back.
// Messages from the analysis go to a recorder that is dropped on return, so the tests see the
// record alone.
MatchRecord Analyze(const std::string& log) {
    MatchRecord record;
    testing::MessageRecorder messages;
    AnalyzeText(log, record, messages);
    return record;
}

const std::string& kOverviewLog = testing::OverviewLog();

TEST(ReportFormat, ParsesTheThreeNames) {
    // One variable serves all the calls, and each accepted name differs from the one before: a
    // parser that returned true without setting it would leave Csv in place and fail at "json".
    ReportFormat format{};
    EXPECT_TRUE(ParseReportFormat("csv", format));
    EXPECT_EQ(format, ReportFormat::Csv);
    EXPECT_TRUE(ParseReportFormat("json", format));
    EXPECT_EQ(format, ReportFormat::Json);
    EXPECT_TRUE(ParseReportFormat("text", format));
    EXPECT_EQ(format, ReportFormat::Text);
    EXPECT_FALSE(ParseReportFormat("CSV", format));
    EXPECT_FALSE(ParseReportFormat("", format));
}

TEST(FormatText, PrintsLabelsHeaderAndRowsOneALine) {
    EXPECT_EQ(FormatText(Analyze(kOverviewLog)),
              " 01.) Alice\n 02.) Bob\n 001 | 002 |     T       F  /  S\n"
              " 000 | 001 |    001  001/000\n 001 | 000 |    000  001/001\n");
}

TEST(FormatCsv, QuotesNamesThatNeedIt) {
    const MatchRecord record =
        Analyze(testing::CrLfLog({"Al, \"the\" Kid entered the game", "Bob entered the game",
                                  "Bob was minced by Al, \"the\" Kid's rocket"}));
    // The comma in the name forces the quotes, and each quote inside is doubled. Bob, with
    // neither, stays bare.
    EXPECT_EQ(FormatCsv(record),
              "number,name,total,frags,suicides,vs_01,vs_02\n"
              "1,\"Al, \"\"the\"\" Kid\",1,1,0,0,1\n"
              "2,Bob,0,0,0,0,0\n");
}

// Names that a spreadsheet would take for a formula get a ' in front; counts stay numbers.
TEST(FormatCsv, NamesNeverStartAFormula) {
    const MatchRecord record = Analyze(testing::CrLfLog(
        {"=HYPERLINK(1) entered the game", "-=Bob=- entered the game", "@x entered the game",
         "-=Bob=- cratered", "-=Bob=- cratered", "-=Bob=- was minced by @x's rocket"}));
    // Two craters and no frags give 0 - 2 = -2. That total also begins with a minus, yet gets no '
    // in front.
    EXPECT_EQ(FormatCsv(record),
              "number,name,total,frags,suicides,vs_01,vs_02,vs_03\n"
              "1,'=HYPERLINK(1),0,0,0,0,0,0\n"
              "2,'-=Bob=-,-2,0,2,0,0,0\n"
              "3,'@x,1,1,0,0,1,0\n");
}

using Json = nlohmann::ordered_json;

TEST(FormatJson, HoldsPlayersCountsAndMessagesInTheirOrder) {
    const MatchRecord record = Analyze(kOverviewLog);
    // A path or message that is not UTF-8 is shown with U+FFFD.
    const std::string json =
        FormatJson(record, "logs/x\xE1.log", {"first", "second\nline", "bad \xFF byte"});
    // Parsing checks the escaping too: a raw newline or a stray byte inside a string would make
    // parse throw.
    const Json root = Json::parse(json);
    EXPECT_EQ(root["file"], "logs/x\xEF\xBF\xBD.log");
    EXPECT_EQ(root["messages"], (Json{"first", "second\nline", "bad \xEF\xBF\xBD byte"}));
    const Json& players = root["players"];
    ASSERT_EQ(players.size(), 2U);
    // ordered_json compares keys in order, so these must stand as written out. Bob's suicide
    // lowers his total to 1 - 1 = 0 but leaves his own place in "fragged" at 0.
    EXPECT_EQ(players[1], (Json{{"fragged", {1, 0}},
                                {"frags", 1},
                                {"name", "Bob"},
                                {"number", 2},
                                {"suicides", 1},
                                {"total", 0}}));
    // A player a line, in the layout of the match statistics' document.
    EXPECT_NE(
        json.find("\n  \"players\": [\n    {\"fragged\":[0,1],\"frags\":1,\"name\":\"Alice\","),
        std::string::npos)
        << json;
}

TEST(FormatJson, ListsNoPlayersWhenThereIsNoTable) {
    MatchRecord record = Analyze(kOverviewLog);
    // Names and frags stay in the record; the empty list must follow from the count alone.
    record.PlayerCount = 0;
    EXPECT_EQ(Json::parse(FormatJson(record, "x", {})),
              (Json{{"file", "x"}, {"messages", Json::array()}, {"players", Json::array()}}));
}

}  // namespace
}  // namespace ostrel
