// The output formats of ostrel-report --match where the end-to-end cases do not reach: names
// that read alike once decoded, control characters, nothing to show, and a format that needs
// all matches at once.
#include "report/match_output.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <string>

namespace ostrel {
namespace {

match::MatchStats OneMatch() {
    match::MatchStats stats;
    match::Match& match = stats.matches.emplace_back();
    match.file = "a\n\"b\".log";  // as given: a path may hold anything
    match.map = "kpdm1";
    match::PlayerStats& player = match.players.emplace_back();
    player.name = "Tab\tName";
    player.frags = 3;
    player.weapons[static_cast<std::size_t>(match::Weapon::Rocket)] = 3;
    // 0x81 and 0x83 are undefined in Windows-1250: both read as U+FFFD.
    player.fragged = {{"\x81", 1}, {"\x83", 2}};
    stats.totals.push_back({player.name, 3, 0, 0, 1});
    return stats;
}

TEST(MatchOutputTest, JsonKeysStayUniqueAndControlsEscaped) {
    const std::string json = FormatMatchJson(OneMatch());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json;
    EXPECT_NE(json.find("\"file\": \"a\\u000a\\\"b\\\".log\""), std::string::npos) << json;
    // U+FFFD in UTF-8.
    EXPECT_NE(json.find("\"\xEF\xBF\xBD\": 3"), std::string::npos) << json;
    EXPECT_NE(json.find("\"name\": \"Tab\xEF\xBF\xBDName\""), std::string::npos) << json;
}

TEST(MatchOutputTest, NothingToShowIsStillWellFormed) {
    const match::MatchStats none;
    QJsonParseError error{};
    QJsonDocument::fromJson(QByteArray::fromStdString(FormatMatchJson(none)), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(FormatMatchCsv(none).find('\n'), FormatMatchCsv(none).size() - 1);
    EXPECT_EQ(FormatMatchText(none),
              "Totals over 0 matches\nRank  Name  Score  Frags  Deaths  "
              "Suicides  K/D  Matches\n");
}

std::string Summary(const match::MatchStats& stats) {
    return std::to_string(stats.matches.size()) + " " + stats.totals.front().name;
}

TEST(MatchOutputTest, WholeDocumentFormatsSeeEveryMatchAndTheTotals) {
    const auto writer = WholeDocument<Summary>();
    const match::MatchStats stats = OneMatch();
    EXPECT_EQ(writer->Next(stats.matches[0]), "");
    EXPECT_EQ(writer->Next(stats.matches[0]), "");
    EXPECT_EQ(writer->End(stats.totals), "2 Tab\tName");
}

TEST(MatchOutputTest, FormatsByName) {
    EXPECT_EQ(MatchFormatNames(), "text, csv, json or html");
    ASSERT_NE(FindMatchFormat("csv"), nullptr);
    EXPECT_EQ(FindMatchFormat("csv")->name, "csv");
    EXPECT_EQ(FindMatchFormat("xml"), nullptr);
}

}  // namespace
}  // namespace ostrel
