#include "report/report_output.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "analysis/analyze.h"
#include "support/logs.h"
#include "support/message_recorder.h"

namespace ostrel {
namespace {

MatchRecord Analyze(const std::string& log) {
    MatchRecord record;
    testing::MessageRecorder messages;
    AnalyzeText(log, record, messages);
    return record;
}

const std::string& kOverviewLog = testing::OverviewLog();

TEST(ReportFormat, ParsesTheThreeNames) {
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
    EXPECT_EQ(FormatCsv(record),
              "number,name,total,frags,suicides,vs_01,vs_02\n"
              "1,\"Al, \"\"the\"\" Kid\",1,1,0,0,1\n"
              "2,Bob,0,0,0,0,0\n");
}

TEST(FormatJson, HoldsPlayersCountsAndMessages) {
    const MatchRecord record = Analyze(kOverviewLog);
    const std::string json = FormatJson(record, "logs/x.log", {"first", "second\nline"});
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    EXPECT_EQ(root["file"].toString(), "logs/x.log");
    EXPECT_EQ(root["messages"].toArray(), (QJsonArray{"first", "second\nline"}));
    const QJsonArray players = root["players"].toArray();
    ASSERT_EQ(players.size(), 2);
    const QJsonObject bob = players[1].toObject();
    EXPECT_EQ(bob["number"].toInt(), 2);
    EXPECT_EQ(bob["name"].toString(), "Bob");
    EXPECT_EQ(bob["frags"].toInt(), 1);
    EXPECT_EQ(bob["suicides"].toInt(), 1);
    EXPECT_EQ(bob["total"].toInt(), 0);
    EXPECT_EQ(bob["fragged"].toArray(), (QJsonArray{1, 0}));
}

TEST(FormatJson, ListsNoPlayersWhenThereIsNoTable) {
    MatchRecord record = Analyze(kOverviewLog);
    record.PlayerCount = 0;
    const QJsonObject root =
        QJsonDocument::fromJson(QByteArray::fromStdString(FormatJson(record, "x", {}))).object();
    EXPECT_TRUE(root["players"].toArray().isEmpty());
}

}  // namespace
}  // namespace ostrel
