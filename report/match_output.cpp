#include "report/match_output.h"

#include <QString>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The file's name as shown, made once for all its matches.
class FileLabel {
  public:
    const std::string& operator()(const std::string& file) {
        if (file != file_) {
            file_ = file;
            label_ = ValidUtf8(file);
        }
        return label_;
    }

  private:
    std::string file_;
    std::string label_;
};

// A name from the log as it is shown. Printable ASCII reads the same in Windows-1250; a long
// log's output repeats the same names many times, so those are taken as they are.
void AppendShownName(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        if (c < 0x20 || c > 0x7E) {
            out += DecodeName(bytes);
            return;
        }
    }
    out += bytes;
}

// The same without a copy where the name shows as it is; else decoded into scratch.
std::string_view ShownView(const std::string& bytes, std::string& scratch) {
    for (const char c : bytes) {
        if (c < 0x20 || c > 0x7E) {
            scratch = DecodeName(bytes);
            return scratch;
        }
    }
    return bytes;
}

std::string ShownName(std::string_view bytes) {
    std::string shown;
    AppendShownName(shown, bytes);
    return shown;
}

void AppendNumber(std::string& out, Count number) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    out.append(digits.data(), end);
}

// Characters on screen, for lining up columns: UTF-8 continuation bytes take no room.
std::size_t Width(std::string_view text) {
    std::size_t width = 0;
    for (const char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return width;
}

std::size_t Digits(Count number) {
    std::size_t digits = number < 0 ? 2 : 1;
    for (Count rest = number < 0 ? -(number / 10) : number / 10; rest != 0; rest /= 10) ++digits;
    return digits;
}

// Writes number so that it ends just before end, and as many bytes before as Digits says.
void WriteNumberBefore(char* end, Count number) {
    std::uint64_t magnitude =
        number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    do {
        *--end = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) *--end = '-';
}

// A cell of a text table: a number, or a text with the room it takes on screen. Words are
// left-aligned, numbers and texts that stand for numbers right-aligned.
struct Cell {
    Count number = 0;
    std::string_view text;
    std::size_t width = 0;
    bool is_number = true;
    bool left = false;

    static Cell Number(Count value) { return {value, {}, Digits(value), true, false}; }
    static Cell Words(std::string_view words, std::size_t width) {
        return {0, words, width, false, true};
    }
    static Cell NumberText(std::string_view text) { return {0, text, text.size(), false, false}; }
};

// A table whose words are left-aligned and numbers right-aligned, two spaces apart, without
// spaces at the ends of lines. Cells point at texts that live until the table is written.
class TextTable {
  public:
    explicit TextTable(std::vector<std::string_view> header) : header_(std::move(header)) {}

    void Clear() { cells_.clear(); }
    void Add(const Cell& cell) { cells_.push_back(cell); }

    void AppendTo(std::string& out) {
        const std::size_t columns = header_.size();
        widths_.assign(columns, 0);
        for (std::size_t c = 0; c < columns; ++c) widths_[c] = header_[c].size();
        // Row by row and column by column: a cell's column is never worked out by a division.
        const std::size_t rows = cells_.size() / columns;
        for (std::size_t row = 0; row < rows; ++row) {
            const Cell* cells = &cells_[row * columns];
            for (std::size_t c = 0; c < columns; ++c) {
                widths_[c] = std::max(widths_[c], cells[c].width);
            }
        }
        const std::size_t start = out.size();
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0) out += "  ";
            // Titles sit over their cells: right over numbers, left over words.
            const bool words = !cells_.empty() && cells_[c].left;
            const std::size_t pad = widths_[c] - header_[c].size();
            if (!words) out.append(pad, ' ');
            out += header_[c];
            if (words && c + 1 < columns) out.append(pad, ' ');
        }
        while (out.size() > start && out.back() == ' ') out.pop_back();
        out += '\n';
        // The rows are long and many: their room is made at once and filled in place. A row
        // takes its columns' widths, the two spaces between them and its line end, and the
        // bytes of its texts beyond their width on screen.
        std::size_t row_room = 2 * columns - 1;
        for (std::size_t c = 0; c < columns; ++c) row_room += widths_[c];
        std::size_t room = rows * row_room;
        for (const Cell& cell : cells_) {
            if (!cell.is_number) room += cell.text.size() - cell.width;
        }
        // Filled with spaces first: the padding and the gaps between cells are then there.
        const std::size_t filled = out.size();
        out.resize(filled + room, ' ');
        char* to = out.data() + filled;
        for (std::size_t row = 0; row < rows; ++row) {
            const Cell* cells = &cells_[row * columns];
            for (std::size_t c = 0; c < columns; ++c) {
                const Cell& cell = cells[c];
                const std::size_t width = widths_[c];
                const bool last = c + 1 == columns;
                if (cell.is_number) {
                    WriteNumberBefore(to + width, cell.number);
                    to += width;
                } else {
                    const std::size_t pad = width - cell.width;
                    std::memcpy(cell.left ? to : to + pad, cell.text.data(), cell.text.size());
                    to += cell.text.size() + (cell.left && last ? 0 : pad);
                }
                to += last ? 0 : 2;
            }
            *to++ = '\n';
        }
        out.resize(static_cast<std::size_t>(to - out.data()));
    }

  private:
    std::vector<std::string_view> header_;
    std::vector<Cell> cells_;
    std::vector<std::size_t> widths_;
};

void AppendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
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
        std::string shown = ShownName(victim);
        if (by_shown_name.find(shown) == by_shown_name.end()) order.push_back(shown);
        by_shown_name[shown] += frags;
    }
    std::string fragged;
    for (const std::string& shown : order) {
        if (!fragged.empty()) fragged += ", ";
        fragged += JsonNumber(shown, by_shown_name[shown]);
    }
    return "{" + JsonField("name", JsonString(ShownName(player.name))) + ", " +
           JsonNumber("frags", player.frags) + ", " + JsonNumber("deaths", player.deaths) + ", " +
           JsonNumber("suicides", player.suicides) + ", " + JsonNumber("score", player.Score()) +
           ", " + JsonNumber("best_streak", player.best_streak) + ", " +
           JsonField("weapons", "{" + weapons + "}") + ", " +
           JsonField("fragged", "{" + fragged + "}") + "}";
}

std::string JsonTotalsRow(const TotalsRow& row) {
    return "{" + JsonField("name", JsonString(ShownName(row.name))) + ", " +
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
    bool WantsVictims() const override { return false; }

    std::string Next(const Match& match) override {
        ++matches_;
        std::string out = label_(match.file) + ": map " + MapText(match) + ", " +
                          (match.started ? "started " + *match.started : "start unknown") + "\n";
        table_.Clear();
        names_.resize(match.players.size());
        kill_death_.resize(match.players.size());
        for (std::size_t p = 0; p < match.players.size(); ++p) {
            const PlayerStats& player = match.players[p];
            const std::string_view name = ShownView(player.name, names_[p]);
            kill_death_[p] = match::FormatKillDeath(player.frags, player.deaths);
            const auto favourite = match::FavouriteWeapon(player);
            const std::string_view weapon = favourite ? match::WeaponKey(*favourite) : "-";
            for (const Cell& cell :
                 {Cell::Number(static_cast<Count>(p + 1)), Cell::Words(name, Width(name)),
                  Cell::Number(player.Score()), Cell::Number(player.frags),
                  Cell::Number(player.deaths), Cell::Number(player.suicides),
                  Cell::NumberText(kill_death_[p]), Cell::Number(player.best_streak),
                  Cell::Words(weapon, weapon.size())}) {
                table_.Add(cell);
            }
        }
        table_.AppendTo(out);
        out += '\n';
        return out;
    }

    std::string End(const std::vector<TotalsRow>& totals) override {
        std::string out =
            "Totals over " + std::to_string(matches_) + (matches_ == 1 ? " match\n" : " matches\n");
        TextTable table({"Rank", "Name", "Score", "Frags", "Deaths", "Suicides", "K/D", "Matches"});
        std::vector<std::string> names(totals.size());
        std::vector<std::string> kill_death(totals.size());
        for (std::size_t r = 0; r < totals.size(); ++r) {
            const TotalsRow& row = totals[r];
            AppendShownName(names[r], row.name);
            kill_death[r] = match::FormatKillDeath(row.frags, row.deaths);
            for (const Cell& cell :
                 {Cell::Number(static_cast<Count>(r + 1)), Cell::Words(names[r], Width(names[r])),
                  Cell::Number(row.Score()), Cell::Number(row.frags), Cell::Number(row.deaths),
                  Cell::Number(row.suicides), Cell::NumberText(kill_death[r]),
                  Cell::Number(row.matches)}) {
                table.Add(cell);
            }
        }
        table.AppendTo(out);
        return out;
    }

  private:
    FileLabel label_;
    TextTable table_{{"Rank", "Name", "Score", "Frags", "Deaths", "Suicides", "K/D", "Best streak",
                      "Favourite weapon"}};
    std::vector<std::string> names_;
    std::vector<std::string> kill_death_;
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
    bool WantsVictims() const override { return false; }

    std::string Next(const Match& match) override {
        std::string out = header_written_ ? std::string() : CsvHeader();
        header_written_ = true;
        std::string head;
        AppendCsvField(head, label_(match.file));
        head += ',';
        AppendCsvField(head, ShownName(match.map));
        head += ',';
        AppendCsvField(head, match.started.value_or(""));
        head += ',';
        std::string name;
        std::size_t rank = 0;
        for (const PlayerStats& player : match.players) {
            out += head;
            AppendNumber(out, static_cast<Count>(++rank));
            out += ',';
            name.clear();
            AppendShownName(name, player.name);
            AppendCsvField(out, name);
            for (const Count number : {player.Score(), player.frags, player.deaths, player.suicides,
                                       player.best_streak}) {
                out += ',';
                AppendNumber(out, number);
            }
            for (const Count frags : player.weapons) {
                out += ',';
                AppendNumber(out, frags);
            }
            out += '\n';
        }
        return out;
    }

    std::string End(const std::vector<TotalsRow>&) override {
        return header_written_ ? std::string() : CsvHeader();
    }

  private:
    FileLabel label_;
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
               ",\n      " + JsonField("map", JsonString(ShownName(match.map))) + ",\n      " +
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
    return match.map.empty() ? "(none)" : ShownName(match.map);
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
