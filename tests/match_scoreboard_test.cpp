// SPDX-License-Identifier: GPL-3.0-or-later
// The match statistics against the game's own scoreboard: the real server log bloodmoney.log
// prints "--== results ==--" with each player's score and deaths at the end of every map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "match/match_analysis.h"
#include "support/message_recorder.h"

namespace ostrel::match {
namespace {

const std::string kLog = std::string(OSTREL_LOGS) + "/bloodmoney.log";

struct ScoreRow {
    std::string name;
    Count score = 0;
    Count deaths = 0;
};

struct Scoreboard {
    std::string map;
    std::vector<ScoreRow> rows;
};

std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The columns are where the dashes under the header are: num, score, ping, deaths, acc, fav,
// name, address, ver.
std::vector<std::pair<std::size_t, std::size_t>> Columns(std::string_view dashes) {
    std::vector<std::pair<std::size_t, std::size_t>> columns;
    for (std::size_t at = 0; (at = dashes.find('-', at)) != std::string_view::npos;) {
        const std::size_t end = std::min(dashes.find(' ', at), dashes.size());
        columns.emplace_back(at, end - at);
        at = end;
    }
    return columns;
}

std::vector<Scoreboard> ReadScoreboards(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Scoreboard> boards;
    std::vector<std::pair<std::size_t, std::size_t>> columns;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("--== results ==--") != std::string::npos) {
            inside = true;
            boards.emplace_back();
            columns.clear();
        } else if (!inside) {
            continue;
        } else if (line.find("--==   end   ==--") != std::string::npos) {
            inside = false;
        } else if (line.starts_with("[ map ")) {
            boards.back().map = Trim(line.substr(line.find(':') + 1));
        } else if (line.starts_with("[ ---")) {
            columns = Columns(line);
        } else if (columns.size() == 9 && line.size() > columns[6].first) {
            const auto cell = [&](std::size_t c) {
                return Trim(line.substr(columns[c].first, columns[c].second));
            };
            boards.back().rows.push_back({cell(6), std::stoll(cell(1)), std::stoll(cell(3))});
        }
    }
    return boards;
}

TEST(ScoreboardTest, AgreesWithTheServersScoreboard) {
    if (!std::filesystem::exists(kLog)) GTEST_SKIP() << "the real logs are missing: " << kLog;
    std::vector<Match> matches;
    testing::MessageRecorder messages;
    ASSERT_TRUE(AnalyzeMatchLog(kLog, "bloodmoney.log", matches, messages));
    const std::vector<Scoreboard> boards = ReadScoreboards(kLog);
    ASSERT_EQ(boards.size(), 5u);
    ASSERT_EQ(matches.size(), 5u);

    int rows = 0;
    int exact = 0;
    std::vector<std::string> off_by_one;
    for (std::size_t m = 0; m < boards.size(); ++m) {
        ASSERT_EQ(matches[m].map, boards[m].map);
        for (const ScoreRow& row : boards[m].rows) {
            ++rows;
            const PlayerStats* found = nullptr;
            for (const PlayerStats& player : matches[m].players) {
                if (player.name == row.name) found = &player;
            }
            ASSERT_NE(found, nullptr) << row.name << " on " << boards[m].map;
            const Count score_off = found->Score() - row.score;
            const Count deaths_off = found->deaths - row.deaths;
            if (score_off == 0 && deaths_off == 0) {
                ++exact;
                continue;
            }
            EXPECT_LE(std::abs(score_off) + std::abs(deaths_off), 1)
                << row.name << " on " << boards[m].map;
            off_by_one.push_back(
                boards[m].map + " " + row.name + ": score " + std::to_string(found->Score()) +
                " vs " + std::to_string(row.score) + ", deaths " + std::to_string(found->deaths) +
                " vs " + std::to_string(row.deaths));
        }
    }
    EXPECT_EQ(rows, 48);
    EXPECT_EQ(exact, 45);
    std::string report;
    for (const std::string& line : off_by_one) report += line + "\n";
    // Both scoring rules of the mod that the game's messages do not show:
    // - yakumo left kpdm5 and came back (":yakumo: 1reconnect"); the mod gave back the score
    //   but forgot the death of "yakumo accepted KooglepBot_5's load" just before leaving.
    // - "KooglepBot_3 was caught by Bugsy Steam's grapple" on kpdm3 is a kill of the mod's
    //   grappling hook, which has no row in the game's table: one frag and one death short.
    EXPECT_EQ(report,
              "kpdm5 yakumo: score 30 vs 30, deaths 17 vs 16\n"
              "kpdm3 Bugsy Steam: score 22 vs 23, deaths 10 vs 10\n"
              "kpdm3 KooglepBot_3: score 11 vs 11, deaths 16 vs 17\n");
}

}  // namespace
}  // namespace ostrel::match
