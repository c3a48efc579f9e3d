// SPDX-License-Identifier: GPL-3.0-or-later
// The output formats of ostrel-report --match where the end-to-end cases do not reach: names
// that read alike once decoded, control characters, cells a spreadsheet would take for
// formulas, nothing to show, the JSON written match by match, and a format that needs all
// matches at once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "report/match_formats.h"
#include "report/shown_text.h"

namespace ostrel {
namespace {

using Json = nlohmann::ordered_json;

// The whole output of the named format for the matches at hand.
std::string Format(std::string_view format, const match::MatchStats& stats) {
    const MatchFormat* found = FindMatchFormat(format);
    EXPECT_NE(found, nullptr) << format;
    if (found == nullptr) return {};
    const std::unique_ptr<MatchWriter> writer = found->make();
    std::string out;
    for (const match::Match& match : stats.matches) out += writer->Next(match);
    return out + writer->End(stats.totals, stats.records);
}

match::Match OneMatch(std::string file, std::string map, std::string player_name) {
    match::Match match;
    match.file = std::move(file);
    match.map = std::move(map);
    match::PlayerStats& player = match.players.emplace_back();
    player.name = std::move(player_name);
    player.frags = 3;
    player.weapons[static_cast<std::size_t>(match::Weapon::Rocket)] = 3;
    return match;
}

match::MatchStats OneMatch() {
    match::MatchStats stats;
    match::Match& match =
        stats.matches.emplace_back(OneMatch("a\n\"b\".log", "kpdm1", "Tab\tName"));
    // 0x81 and 0x83 are undefined in Windows-1250: both read as U+FFFD.
    match.players[0].fragged = {{"\x81", 1}, {"\x83", 2}};
    stats.totals.push_back({match.players[0].name, 3, 0, 0, 1, {}, {}});
    return stats;
}

// A name is shown as its own bytes only where every byte is printable ASCII, whichever of its
// bytes is the odd one, at the edges of the range and of the words the bytes are read in.
TEST(MatchOutputTest, OnlyPrintableAsciiNamesShowAsTheirBytes) {
    for (std::size_t length = 1; length <= 17; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const char odd :
                 {'\x20', '\x7E', '\x00', '\x1F', '\x7F', '\x80', '\xA0', '\xFF'}) {
                std::string name(length, 'a');
                name[at] = odd;
                const bool printable = odd >= 0x20 && odd <= 0x7E;
                std::string scratch;
                const std::string_view shown = ShownName(name, scratch);
                EXPECT_EQ(shown.data() == name.data(), printable)
                    << length << " " << at << " " << static_cast<int>(odd);
                EXPECT_EQ(shown, DecodeName(name));
            }
        }
    }
}

TEST(MatchOutputTest, JsonKeysStayUniqueAndControlsEscaped) {
    const std::string json = Format("json", OneMatch());
    ASSERT_TRUE(Json::accept(json)) << json;
    const Json document = Json::parse(json);
    const Json& match = document["matches"][0];
    EXPECT_EQ(match["file"], "a\n\"b\".log");
    EXPECT_EQ(match["started"], nullptr);
    const Json& player = match["players"][0];
    EXPECT_EQ(player["name"], "Tab\xEF\xBF\xBDName");
    // U+FFFD in UTF-8, once, with both victims' frags.
    EXPECT_EQ(player["fragged"], (Json{{"\xEF\xBF\xBD", 3}}));
    EXPECT_EQ(player["weapons"]["rocket"], 3);
    EXPECT_EQ(document["totals"]["players"][0]["matches"], 1);
}

// Written match by match, the document is laid out as if it had been written at once.
TEST(MatchOutputTest, JsonWrittenMatchByMatchIsLaidOutAPlayerALine) {
    match::MatchStats stats;
    stats.matches.push_back(OneMatch("b.log", "", "Other"));
    stats.matches.back().started = "Wed Feb 24 21:15:25 2021";
    stats.totals.push_back({"Other", 3, 0, 0, 1, {}, match::Rival{"Bob", 2}});
    stats.records.push_back(
        {match::RecordKind::WeaponFrags, match::Weapon::Rocket, 3, "Other", "", "b.log"});
    EXPECT_EQ(Format("json", stats),
              "{\n"
              "  \"matches\": [\n"
              "    {\n"
              "      \"file\": \"b.log\",\n"
              "      \"map\": \"\",\n"
              "      \"started\": \"Wed Feb 24 21:15:25 2021\",\n"
              "      \"players\": [\n"
              "        {\"name\":\"Other\",\"frags\":3,\"deaths\":0,\"suicides\":0,\"score\":3,"
              "\"best_streak\":0,\"weapons\":{\"pipe\":0,\"crowbar\":0,\"pistol\":0,"
              "\"silencer\":0,\"shotgun\":0,\"tommygun\":0,\"flamethrower\":0,\"grenade\":0,"
              "\"grenade_splash\":0,\"rocket\":3,\"rocket_splash\":0,\"telefrag\":0,\"hmg\":0},"
              "\"fragged\":{},\"nemesis\":null,\"nemesis_frags\":0,\"victim\":null,"
              "\"victim_frags\":0}\n"
              "      ]\n"
              "    }\n"
              "  ],\n"
              "  \"totals\": {\n"
              "    \"players\": [\n"
              "      {\"name\":\"Other\",\"frags\":3,\"deaths\":0,\"suicides\":0,\"score\":3,"
              "\"matches\":1,\"nemesis\":null,\"nemesis_frags\":0,\"victim\":\"Bob\","
              "\"victim_frags\":2}\n"
              "    ]\n"
              "  },\n"
              "  \"records\": [\n"
              "    {\"record\":\"weapon_frags\",\"weapon\":\"rocket\",\"count\":3,\"name\":"
              "\"Other\",\"map\":\"\",\"file\":\"b.log\"}\n"
              "  ]\n"
              "}\n");
    EXPECT_EQ(Format("json", match::MatchStats{}),
              "{\n  \"matches\": [],\n  \"totals\": {\n    \"players\": []\n  },\n  "
              "\"records\": []\n}\n");
}

TEST(MatchOutputTest, NothingToShowIsStillWellFormed) {
    const match::MatchStats none;
    EXPECT_EQ(Json::parse(Format("json", none)), (Json{{"matches", Json::array()},
                                                       {"totals", {{"players", Json::array()}}},
                                                       {"records", Json::array()}}));
    const std::string csv = Format("csv", none);
    EXPECT_EQ(csv.find('\n'), csv.size() - 1);
    EXPECT_EQ(Format("text", none),
              "Totals over 0 matches\nRank  Name  Score  Frags  Deaths  "
              "Suicides  K/D  Matches  Nemesis  Favourite victim\n");
}

// Text cells that begin like a formula get a ' in front; numbers, negative ones too, do not.
TEST(MatchOutputTest, CsvTextCellsNeverStartAFormula) {
    const struct {
        std::string name;
        std::string cell;
    } cases[] = {
        {"=SUM(A1:A9)", "'=SUM(A1:A9)"},
        {"+1", "'+1"},
        {"-=Killer=-", "'-=Killer=-"},
        {"@me", "'@me"},
        {"a=b", "a=b"},
        // A tab in a name is shown as U+FFFD, so the name no longer starts with it.
        {"\tTab", "\xEF\xBF\xBDTab"},
        {"=a,b", "\"'=a,b\""},
    };
    for (const auto& c : cases) {
        match::MatchStats stats;
        match::Match& match = stats.matches.emplace_back(OneMatch("=file.log", "+map", c.name));
        match.started = "-1";
        match.players[0].suicides = 5;  // a score of -2
        const std::string csv = Format("csv", stats);
        const std::string row = csv.substr(csv.find('\n') + 1);
        EXPECT_EQ(row.substr(0, row.find(",-2,")), "'=file.log,'+map,'-1,1," + c.cell) << c.name;
    }
}

// A control character or undecodable byte is shown as U+FFFD, so a name never starts with
// a raw tab or CR; the file named on the command line can.
TEST(MatchOutputTest, CsvGuardsAFileNameThatStartsWithACarriageReturn) {
    match::MatchStats stats;
    stats.matches.push_back(OneMatch("\rx.log", "kpdm1", "a"));
    const std::string csv = Format("csv", stats);
    EXPECT_NE(csv.find("\n\"'\rx.log\",kpdm1,,1,a,"), std::string::npos) << csv;
}

TEST(MatchOutputTest, ThePageSeesEveryMatchAndTheTotals) {
    const auto writer = FindMatchFormat("html")->make();
    const match::MatchStats stats = OneMatch();
    EXPECT_EQ(writer->Next(stats.matches[0]), "");
    EXPECT_EQ(writer->Next(stats.matches[0]), "");
    const std::string page = writer->End(stats.totals, stats.records);
    EXPECT_NE(page.find("id=match-2>"), std::string::npos);
    EXPECT_NE(page.find("<section id=totals>"), std::string::npos);
}

TEST(MatchOutputTest, FormatsByName) {
    EXPECT_EQ(MatchFormatNames(), "text, csv, json or html");
    EXPECT_EQ(MatchFormatNames("|", "|"), "text|csv|json|html");
    ASSERT_NE(FindMatchFormat("csv"), nullptr);
    EXPECT_EQ(FindMatchFormat("csv")->name, "csv");
    EXPECT_EQ(FindMatchFormat("xml"), nullptr);
    // Only the JSON says "nothing" with a document of its own.
    EXPECT_TRUE(FindMatchFormat("json")->written_without_matches);
    EXPECT_FALSE(FindMatchFormat("text")->written_without_matches);
}

}  // namespace
}  // namespace ostrel
