// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/json_output.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "report/ranking.h"
#include "report/shown_text.h"
#include "results/name_decoding.h"
#include "results/results_table.h"

namespace ostrel {

namespace {

using Json = nlohmann::ordered_json;
using match::Count;

constexpr std::size_t kIndent = 2;

void Indent(std::string& out, std::size_t depth) {
    out += '\n';
    out.append(depth * kIndent, ' ');
}

// Writes value as it stands in the document at the given depth. The layout is the same for
// both documents: a player, the row of every table, is one line; the objects and lists around
// the players are spread over lines, indented by two.
void Lay(std::string& out, const Json& value, std::size_t depth, bool rows = false) {
    const auto compact = [&](const Json& item) {
        out += item.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    if (value.is_object() && !value.empty()) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ',';
            first = false;
            Indent(out, depth + 1);
            compact(Json(key));
            out += ": ";
            Lay(out, item, depth + 1, key == "players");
        }
        Indent(out, depth);
        out += '}';
    } else if (value.is_array() && !value.empty()) {
        out += '[';
        bool first = true;
        for (const Json& item : value) {
            if (!first) out += ',';
            first = false;
            Indent(out, depth + 1);
            if (rows) {
                compact(item);
            } else {
                Lay(out, item, depth + 1);
            }
        }
        Indent(out, depth);
        out += ']';
    } else {
        compact(value);
    }
}

std::string Dumped(const Json& value, std::size_t depth) {
    std::string out;
    Lay(out, value, depth);
    return out;
}

// A ranking row's columns that the JSON shows, in its order, those placed in [from, to).
void AddColumns(Json& object, const std::vector<RankingColumn>& columns, const RankingRow& row,
                int from = 0, int to = std::numeric_limits<int>::max()) {
    for (const RankingColumn& column : columns) {
        if (column.json_place < from || column.json_place >= to) continue;
        if (column.stat == Stat::Name) {
            object[column.key] = ShownName(*row.name);
        } else if (column.stat == Stat::Nemesis || column.stat == Stat::Victim) {
            const match::Rival* rival = RivalOf(row, column.stat);
            object[column.key] = rival ? Json(ShownName(rival->name)) : Json(nullptr);
        } else {
            object[column.key] = CountOf(row, column.stat);
        }
    }
}

Json RankingObject(const std::vector<RankingColumn>& columns, const RankingRow& row) {
    Json object = Json::object();
    AddColumns(object, columns, row);
    return object;
}

Json RecordObject(const match::Record& record, FileLabel& label) {
    Json object = Json::object();
    object["record"] = RecordKey(record);
    object["weapon"] = record.kind == match::RecordKind::WeaponFrags
                           ? Json(match::WeaponKey(record.weapon))
                           : Json(nullptr);
    object["count"] = record.count;
    object["name"] = ShownName(record.name);
    object["map"] = ShownName(record.map);
    object["file"] = label(record.file);
    return object;
}

// A string as the JSON documents write it. Most names are plain ASCII, written as they are;
// the rest are left to the JSON library, which escapes them and mends bad UTF-8.
void AppendString(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= ' ' && c <= '~' && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

void AppendKey(std::string& out, std::string_view key) {
    AppendString(out, key);
    out += ':';
}

constexpr std::string_view kMatchesOpen = "{\n  \"matches\": [";

// The matches are many: each is written straight into its text, laid out as Lay lays out the
// same values (a player a line), without building its values first.
class JsonWriter final : public MatchWriter {
  public:
    std::string Next(const match::Match& match) override {
        std::string out = opened_ ? ",\n    " : std::string(kMatchesOpen) + "\n    ";
        opened_ = true;
        out += "{\n      \"file\": ";
        AppendString(out, label_(match.file));
        out += ",\n      \"map\": ";
        AppendString(out, ShownName(match.map, scratch_));
        out += ",\n      \"started\": ";
        if (match.started) {
            AppendString(out, ValidUtf8(*match.started));
        } else {
            out += "null";
        }
        out += ",\n      \"players\": ";
        if (match.players.empty()) {
            out += "[]";
        } else {
            out += '[';
            Count rank = 0;
            for (const match::PlayerStats& player : match.players) {
                out += rank == 0 ? "\n        " : ",\n        ";
                AppendPlayer(out, player, ++rank);
            }
            out += "\n      ]";
        }
        out += "\n    }";
        return out;
    }

    std::string End(const std::vector<match::TotalsRow>& totals,
                    const std::vector<match::Record>& records) override {
        const std::vector<RankingColumn> columns = ColumnsOf(kInJson, true);
        Json players = Json::array();
        for (const RankingRow& row : RankingRows(totals)) {
            players.push_back(RankingObject(columns, row));
        }
        Json object = Json::object();
        object["players"] = std::move(players);
        Json listed = Json::array();
        for (const match::Record& record : records) listed.push_back(RecordObject(record, label_));
        std::string out = opened_ ? "\n  ],\n  " : std::string(kMatchesOpen) + "],\n  ";
        out += "\"totals\": " + Dumped(object, 1) + ",\n  \"records\": ";
        Lay(out, listed, 1, true);  // a record a line, as a player
        return out + "\n}\n";
    }

  private:
    // The columns placed in [from, to), as AddColumns adds them; a comma before each but the
    // object's first.
    void AppendColumns(std::string& out, const RankingRow& row, int from, int to, bool first) {
        for (const RankingColumn& column : columns_) {
            if (column.json_place < from || column.json_place >= to) continue;
            if (!first) out += ',';
            first = false;
            AppendKey(out, column.key);
            if (column.stat == Stat::Name) {
                AppendString(out, ShownName(*row.name, scratch_));
            } else if (column.stat == Stat::Nemesis || column.stat == Stat::Victim) {
                const match::Rival* rival = RivalOf(row, column.stat);
                if (rival != nullptr) {
                    AppendString(out, ShownName(rival->name, scratch_));
                } else {
                    out += "null";
                }
            } else {
                AppendNumber(out, CountOf(row, column.stat));
            }
        }
    }

    // A player as PlayerObject makes it, on one line.
    void AppendPlayer(std::string& out, const match::PlayerStats& player, Count rank) {
        const RankingRow row = RankingRow::Of(player, rank);
        out += '{';
        AppendColumns(out, row, 0, kJsonAfterWeapons, true);
        out += ",\"weapons\":{";
        for (const match::Weapon weapon : match::kWeapons) {
            if (weapon != match::kWeapons.front()) out += ',';
            AppendKey(out, match::WeaponKey(weapon));
            AppendNumber(out, player.weapons[static_cast<std::size_t>(weapon)]);
        }
        // Names that differ in bytes may read alike once decoded: one key each, in the place of
        // the first, their frags summed.
        std::size_t victims = 0;
        for (const auto& [victim, frags] : player.fragged) {
            const std::string_view shown = ShownName(victim, scratch_);
            const auto end = fragged_.begin() + static_cast<std::ptrdiff_t>(victims);
            const auto same = std::find_if(fragged_.begin(), end,
                                           [shown](const auto& key) { return key.first == shown; });
            if (same != end) {
                same->second += frags;
                continue;
            }
            if (victims == fragged_.size()) fragged_.emplace_back();
            fragged_[victims].first = shown;
            fragged_[victims].second = frags;
            ++victims;
        }
        out += "},\"fragged\":{";
        for (std::size_t v = 0; v < victims; ++v) {
            if (v > 0) out += ',';
            AppendKey(out, fragged_[v].first);
            AppendNumber(out, fragged_[v].second);
        }
        out += '}';
        AppendColumns(out, row, kJsonAfterWeapons, std::numeric_limits<int>::max(), false);
        out += '}';
    }

    FileLabel label_;
    std::vector<RankingColumn> columns_ = ColumnsOf(kInJson, false);
    bool opened_ = false;
    // Room to work in, kept from match to match.
    std::string scratch_;
    std::vector<std::pair<std::string, Count>> fragged_;  // shown name, frags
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
