#include "report/match_output.h"

#include <QString>
#include <array>
#include <cstddef>
#include <map>
#include <vector>

#include "report/match_html.h"
#include "results/name_decoding.h"

namespace ostrel {

namespace {

using match::Count;
using match::Match;
using match::MatchStats;
using match::PlayerStats;
using match::TotalsRow;

// Text from outside (a path as given) as valid UTF-8, undecodable bytes replaced.
std::string ValidUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// Characters on screen, for lining up columns: UTF-8 continuation bytes take no room.
std::size_t Width(std::string_view text) {
    std::size_t width = 0;
    for (const char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return width;
}

std::string PadRight(std::string text, std::size_t width) {
    const std::size_t have = Width(text);
    if (have < width) text.append(width - have, ' ');
    return text;
}

std::string PadLeft(const std::string& text, std::size_t width) {
    const std::size_t have = Width(text);
    return have < width ? std::string(width - have, ' ') + text : text;
}

// A table whose words (the name in the second column, and the last column where it holds
// words) are left-aligned, and numbers right-aligned.
class TextTable {
  public:
    TextTable(std::vector<std::string> header, bool words_last) : words_last_(words_last) {
        rows_.push_back(std::move(header));
    }
    void Add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }

    std::string Render() const {
        std::vector<std::size_t> widths(rows_.front().size(), 0);
        for (const auto& row : rows_) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                widths[c] = std::max(widths[c], Width(row[c]));
            }
        }
        std::string out;
        for (const auto& row : rows_) {
            std::string line;
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (c > 0) line += "  ";
                const bool words = c == 1 || (words_last_ && c + 1 == row.size());
                line += words ? PadRight(row[c], widths[c]) : PadLeft(row[c], widths[c]);
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + '\n';
        }
        return out;
    }

  private:
    std::vector<std::vector<std::string>> rows_;
    bool words_last_;
};

std::string CsvField(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// A JSON string of valid UTF-8 text.
std::string JsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string JsonField(std::string_view key, const std::string& value) {
    return JsonString(key) + ": " + value;
}

std::string JsonNumber(std::string_view key, Count value) {
    return JsonField(key, std::to_string(value));
}

std::string JsonPlayer(const PlayerStats& player) {
    std::string weapons;
    for (const match::Weapon weapon : match::kWeapons) {
        if (!weapons.empty()) weapons += ", ";
        weapons +=
            JsonNumber(match::WeaponKey(weapon), player.weapons[static_cast<std::size_t>(weapon)]);
    }
    // Names that differ in bytes may read alike once decoded: one key each, their frags summed.
    std::map<std::string, Count> by_shown_name;
    std::vector<std::string> order;
    for (const auto& [victim, frags] : player.fragged) {
        const std::string shown = DecodeName(victim);
        if (by_shown_name.find(shown) == by_shown_name.end()) order.push_back(shown);
        by_shown_name[shown] += frags;
    }
    std::string fragged;
    for (const std::string& shown : order) {
        if (!fragged.empty()) fragged += ", ";
        fragged += JsonNumber(shown, by_shown_name[shown]);
    }
    return "{" + JsonField("name", JsonString(DecodeName(player.name))) + ", " +
           JsonNumber("frags", player.frags) + ", " + JsonNumber("deaths", player.deaths) + ", " +
           JsonNumber("suicides", player.suicides) + ", " + JsonNumber("score", player.Score()) +
           ", " + JsonNumber("best_streak", player.best_streak) + ", " +
           JsonField("weapons", "{" + weapons + "}") + ", " +
           JsonField("fragged", "{" + fragged + "}") + "}";
}

std::string JsonTotalsRow(const TotalsRow& row) {
    return "{" + JsonField("name", JsonString(DecodeName(row.name))) + ", " +
           JsonNumber("frags", row.frags) + ", " + JsonNumber("deaths", row.deaths) + ", " +
           JsonNumber("suicides", row.suicides) + ", " + JsonNumber("score", row.Score()) + ", " +
           JsonNumber("matches", row.matches) + "}";
}

// Items one a line at the given indent, in brackets.
std::string JsonList(const std::vector<std::string>& items, std::string_view indent) {
    if (items.empty()) return "[]";
    std::string out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += std::string(indent) + "  " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    }
    return out + std::string(indent) + "]";
}

// Per match a header line and its table, then the totals.
class TextWriter final : public MatchWriter {
  public:
    std::string Next(const Match& match) override {
        ++matches_;
        std::string out = ValidUtf8(match.file) + ": map " + MapText(match) + ", " +
                          (match.started ? "started " + *match.started : "start unknown") + "\n";
        TextTable table({"Rank", "Name", "Score", "Frags", "Deaths", "Suicides", "K/D",
                         "Best streak", "Favourite weapon"},
                        true);
        std::size_t rank = 0;
        for (const PlayerStats& player : match.players) {
            const auto favourite = match::FavouriteWeapon(player);
            table.Add({std::to_string(++rank), DecodeName(player.name),
                       std::to_string(player.Score()), std::to_string(player.frags),
                       std::to_string(player.deaths), std::to_string(player.suicides),
                       match::FormatKillDeath(player.frags, player.deaths),
                       std::to_string(player.best_streak),
                       favourite ? std::string(match::WeaponKey(*favourite)) : "-"});
        }
        return out + table.Render() + '\n';
    }

    std::string End(const std::vector<TotalsRow>& totals) override {
        std::string out =
            "Totals over " + std::to_string(matches_) + (matches_ == 1 ? " match\n" : " matches\n");
        TextTable table({"Rank", "Name", "Score", "Frags", "Deaths", "Suicides", "K/D", "Matches"},
                        false);
        std::size_t rank = 0;
        for (const TotalsRow& row : totals) {
            table.Add({std::to_string(++rank), DecodeName(row.name), std::to_string(row.Score()),
                       std::to_string(row.frags), std::to_string(row.deaths),
                       std::to_string(row.suicides), match::FormatKillDeath(row.frags, row.deaths),
                       std::to_string(row.matches)});
        }
        return out + table.Render();
    }

  private:
    std::size_t matches_ = 0;
};

std::string CsvHeader() {
    std::string out = "file,map,started,rank,name,score,frags,deaths,suicides,best_streak";
    for (const match::Weapon weapon : match::kWeapons) {
        out += ',';
        out += match::WeaponKey(weapon);
    }
    return out + '\n';
}

// The header, then a row per player and match; the totals have no place in the rows.
class CsvWriter final : public MatchWriter {
  public:
    std::string Next(const Match& match) override {
        std::string out = header_written_ ? std::string() : CsvHeader();
        header_written_ = true;
        const std::string head = CsvField(ValidUtf8(match.file)) + ',' +
                                 CsvField(DecodeName(match.map)) + ',' +
                                 CsvField(match.started.value_or("")) + ',';
        std::size_t rank = 0;
        for (const PlayerStats& player : match.players) {
            out += head + std::to_string(++rank) + ',' + CsvField(DecodeName(player.name)) + ',' +
                   std::to_string(player.Score()) + ',' + std::to_string(player.frags) + ',' +
                   std::to_string(player.deaths) + ',' + std::to_string(player.suicides) + ',' +
                   std::to_string(player.best_streak);
            for (const Count frags : player.weapons) out += ',' + std::to_string(frags);
            out += '\n';
        }
        return out;
    }

    std::string End(const std::vector<TotalsRow>&) override {
        return header_written_ ? std::string() : CsvHeader();
    }

  private:
    bool header_written_ = false;
};

constexpr std::string_view kJsonMatchesOpen = "{\n  \"matches\": [";

class JsonWriter final : public MatchWriter {
  public:
    std::string Next(const Match& match) override {
        std::vector<std::string> players;
        for (const PlayerStats& player : match.players) players.push_back(JsonPlayer(player));
        std::string out = opened_ ? ",\n    " : std::string(kJsonMatchesOpen) + "\n    ";
        opened_ = true;
        return out + "{\n      " + JsonField("file", JsonString(ValidUtf8(match.file))) +
               ",\n      " + JsonField("map", JsonString(DecodeName(match.map))) + ",\n      " +
               JsonField("started", match.started ? JsonString(*match.started) : "null") +
               ",\n      " + JsonField("players", JsonList(players, "      ")) + "\n    }";
    }

    std::string End(const std::vector<TotalsRow>& totals) override {
        std::vector<std::string> rows;
        for (const TotalsRow& row : totals) rows.push_back(JsonTotalsRow(row));
        std::string out = opened_ ? "\n  ],\n  " : std::string(kJsonMatchesOpen) + "],\n  ";
        return out +
               JsonField("totals",
                         "{\n    " + JsonField("players", JsonList(rows, "    ")) + "\n  }") +
               "\n}\n";
    }

  private:
    bool opened_ = false;
};

constexpr std::array<MatchFormat, 4> kFormats = {{
    {"text", MakeMatchTextWriter},
    {"csv", MakeMatchCsvWriter},
    {"json", MakeMatchJsonWriter},
    {"html", WholeDocument<FormatMatchHtml>},
}};

}  // namespace

std::string MapText(const Match& match) {
    return match.map.empty() ? "(none)" : DecodeName(match.map);
}

std::unique_ptr<MatchWriter> MakeMatchTextWriter() {
    return std::make_unique<TextWriter>();
}

std::unique_ptr<MatchWriter> MakeMatchCsvWriter() {
    return std::make_unique<CsvWriter>();
}

std::unique_ptr<MatchWriter> MakeMatchJsonWriter() {
    return std::make_unique<JsonWriter>();
}

const MatchFormat* FindMatchFormat(std::string_view name) {
    for (const MatchFormat& format : kFormats) {
        if (format.name == name) return &format;
    }
    return nullptr;
}

std::string MatchFormatNames() {
    std::string names;
    for (std::size_t i = 0; i < kFormats.size(); ++i) {
        if (i > 0) names += i + 1 < kFormats.size() ? ", " : " or ";
        names += kFormats[i].name;
    }
    return names;
}

std::string FormatMatches(MatchWriter& writer, const MatchStats& stats) {
    std::string out;
    for (const Match& match : stats.matches) out += writer.Next(match);
    return out + writer.End(stats.totals);
}

std::string FormatMatchText(const MatchStats& stats) {
    return FormatMatches(*MakeMatchTextWriter(), stats);
}

std::string FormatMatchCsv(const MatchStats& stats) {
    return FormatMatches(*MakeMatchCsvWriter(), stats);
}

std::string FormatMatchJson(const MatchStats& stats) {
    return FormatMatches(*MakeMatchJsonWriter(), stats);
}

}  // namespace ostrel
