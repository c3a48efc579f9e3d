#include "report/json_output.h"

#include <cstddef>
#include <nlohmann/json.hpp>

#include "report/ranking.h"
#include "report/shown_text.h"
#include "results/name_decoding.h"
#include "results/results_table.h"

namespace ostrel {

namespace {

using Json = nlohmann::ordered_json;
using match::Count;

constexpr int kIndent = 2;

// The value as it stands in the document at the given depth: its lines after the first are
// indented by the depth. A dumped string holds no line break, so every break is the layout's.
std::string Dumped(const Json& value, std::size_t depth) {
    std::string text = value.dump(kIndent, ' ', false, Json::error_handler_t::replace);
    if (depth == 0) return text;
    const std::string indent(depth * kIndent, ' ');
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        out.append(text, from, end + 1 - from);
        out += indent;
    }
    out.append(text, from);
    return out;
}

// A ranking row's columns that the JSON shows, in its order.
Json RankingObject(const std::vector<RankingColumn>& columns, const RankingRow& row) {
    Json object = Json::object();
    for (const RankingColumn& column : columns) {
        if (column.stat == Stat::Name) {
            object[column.key] = ShownName(*row.name);
        } else {
            object[column.key] = CountOf(row, column.stat);
        }
    }
    return object;
}

Json PlayerObject(const std::vector<RankingColumn>& columns, const match::PlayerStats& player,
                  Count rank) {
    Json object = RankingObject(columns, RankingRow::Of(player, rank));
    Json weapons = Json::object();
    for (const match::Weapon weapon : match::kWeapons) {
        weapons[match::WeaponKey(weapon)] = player.weapons[static_cast<std::size_t>(weapon)];
    }
    object["weapons"] = std::move(weapons);
    // Names that differ in bytes may read alike once decoded: one key each, their frags summed.
    Json fragged = Json::object();
    for (const auto& [victim, frags] : player.fragged) {
        Json& sum = fragged[ShownName(victim)];
        sum = sum.is_null() ? frags : sum.get<Count>() + frags;
    }
    object["fragged"] = std::move(fragged);
    return object;
}

constexpr std::string_view kMatchesOpen = "{\n  \"matches\": [";

class JsonWriter final : public MatchWriter {
  public:
    std::string Next(const match::Match& match) override {
        Json object = Json::object();
        object["file"] = label_(match.file);
        object["map"] = ShownName(match.map);
        object["started"] = match.started ? Json(ValidUtf8(*match.started)) : Json(nullptr);
        Json players = Json::array();
        Count rank = 0;
        for (const match::PlayerStats& player : match.players) {
            players.push_back(PlayerObject(columns_, player, ++rank));
        }
        object["players"] = std::move(players);
        std::string out = opened_ ? ",\n    " : std::string(kMatchesOpen) + "\n    ";
        opened_ = true;
        return out + Dumped(object, 2);
    }

    std::string End(const std::vector<match::TotalsRow>& totals) override {
        const std::vector<RankingColumn> columns = ColumnsOf(kInJson, true);
        Json players = Json::array();
        for (const RankingRow& row : RankingRows(totals)) {
            players.push_back(RankingObject(columns, row));
        }
        Json object = Json::object();
        object["players"] = std::move(players);
        std::string out = opened_ ? "\n  ],\n  " : std::string(kMatchesOpen) + "],\n  ";
        return out + "\"totals\": " + Dumped(object, 1) + "\n}\n";
    }

  private:
    FileLabel label_;
    std::vector<RankingColumn> columns_ = ColumnsOf(kInJson, false);
    bool opened_ = false;
};

}  // namespace

std::string FormatJson(const MatchRecord& record, std::string_view file,
                       const std::vector<std::string>& messages) {
    Json players = Json::array();
    if (HasResults(record)) {
        for (int p = 1; p <= record.PlayerCount; ++p) {
            const auto slot = static_cast<std::size_t>(p);
            const auto victims = CountVictims(record, p);
            Json fragged = Json::array();
            for (int o = 1; o <= record.PlayerCount; ++o) {
                fragged.push_back(victims[static_cast<std::size_t>(o)]);
            }
            Json player = Json::object();
            player["fragged"] = std::move(fragged);
            player["frags"] = record.Frags[slot];
            player["name"] = DecodeName(record.PlayerNames[slot]);
            player["number"] = p;
            player["suicides"] = record.Suicides[slot];
            player["total"] = record.Frags[slot] - record.Suicides[slot];
            players.push_back(std::move(player));
        }
    }
    Json shown = Json::array();
    for (const std::string& message : messages) shown.push_back(ValidUtf8(message));
    Json root = Json::object();
    root["file"] = ValidUtf8(file);
    root["messages"] = std::move(shown);
    root["players"] = std::move(players);
    return Dumped(root, 0) + "\n";
}

std::unique_ptr<MatchWriter> MakeMatchJsonWriter() {
    return std::make_unique<JsonWriter>();
}

}  // namespace ostrel
