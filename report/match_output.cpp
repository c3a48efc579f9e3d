// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/match_output.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include "report/ranking.h"
#include "report/shown_text.h"

namespace ostrel {

namespace {

using match::Count;
using match::Match;
using match::PlayerStats;
using match::TotalsRow;

std::uint64_t Magnitude(Count number) {
    return number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
}

std::size_t Digits(Count number) {
    std::uint64_t magnitude = Magnitude(number);
    // Without a branch below 10000, which holds nearly every count: a table's numbers are as
    // often one digit long as two.
    std::size_t digits = (number < 0 ? 2U : 1U) + (magnitude >= 10 ? 1U : 0U) +
                         (magnitude >= 100 ? 1U : 0U) + (magnitude >= 1000 ? 1U : 0U);
    for (magnitude /= 10000; magnitude != 0; magnitude /= 10) ++digits;
    return digits;
}

// "00" to "99", for writing two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

// Writes number so that it ends just before end, and as many bytes before as Digits says.
void WriteNumberBefore(char* end, Count number) {
    std::uint64_t magnitude = Magnitude(number);
    for (; magnitude >= 100; magnitude /= 100) {
        end -= 2;
        std::memcpy(end, &kDigitPairs[2 * (magnitude % 100)], 2);
    }
    if (magnitude >= 10) {
        end -= 2;
        std::memcpy(end, &kDigitPairs[2 * magnitude], 2);
    } else {
        *--end = static_cast<char>('0' + magnitude);
    }
    if (number < 0) *--end = '-';
}

// A cell of a text table: a number, or a text with the room it takes on screen. Words are
// left-aligned, numbers and texts that stand for numbers right-aligned.
struct Cell {
    enum class Kind : std::uint8_t { Number, Text, Words, CountedWords };

    Count number = 0;
    std::string_view text;
    std::size_t width = 0;  // on screen, with the count after the words
    std::size_t bytes = 0;  // in the output
    Kind kind = Kind::Number;

    static Cell Number(Count value) {
        const std::size_t digits = Digits(value);
        return {value, {}, digits, digits, Kind::Number};
    }
    static Cell Words(std::string_view words, std::size_t width) {
        return {0, words, width, words.size(), Kind::Words};
    }
    // "Ann (3)".
    static Cell CountedWords(std::string_view words, std::size_t width, Count count) {
        const std::size_t count_bytes = Digits(count) + 3;
        return {count, words, width + count_bytes, words.size() + count_bytes, Kind::CountedWords};
    }
    static Cell NumberText(std::string_view text) {
        return {0, text, text.size(), text.size(), Kind::Text};
    }

    bool left() const { return kind == Kind::Words || kind == Kind::CountedWords; }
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
        const std::size_t rows = cells_.size() / columns;
        widths_.resize(columns);
        std::size_t* const widths = widths_.data();
        for (std::size_t c = 0; c < columns; ++c) widths[c] = header_[c].size();
        // Row by row and column by column: a cell's column is never worked out by a division.
        std::size_t extra = 0;  // bytes of the cells beyond their widths on screen
        const Cell* cell = cells_.data();
        for (std::size_t row = 0; row < rows; ++row) {
            for (std::size_t c = 0; c < columns; ++c, ++cell) {
                widths[c] = std::max(widths[c], cell->width);
                extra += cell->bytes - cell->width;
            }
        }
        const std::size_t start = out.size();
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0) out += "  ";
            // Titles sit over their cells: right over numbers, left over words.
            const bool words = !cells_.empty() && cells_[c].left();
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
        for (std::size_t c = 0; c < columns; ++c) row_room += widths[c];
        // Filled with spaces first: the padding and the gaps between cells are then there.
        const std::size_t filled = out.size();
        out.resize(filled + rows * row_room + extra, ' ');
        char* to = out.data() + filled;
        cell = cells_.data();
        const std::size_t last = columns - 1;
        for (std::size_t row = 0; row < rows; ++row) {
            for (std::size_t c = 0; c < last; ++c, ++cell) {
                Write(*cell, to, widths[c]);
                to += widths[c] + (cell->bytes - cell->width) + 2;
            }
            // The last cell without the padding after words.
            Write(*cell, to, widths[last]);
            to += (cell->left() ? 0 : widths[last] - cell->width) + cell->bytes;
            ++cell;
            *to++ = '\n';
        }
        out.resize(static_cast<std::size_t>(to - out.data()));
    }

  private:
    // Writes cell in its column of width from to on, where spaces are already.
    static void Write(const Cell& cell, char* to, std::size_t width) {
        char* const at = cell.left() ? to : to + (width - cell.width);
        switch (cell.kind) {
            case Cell::Kind::Number:
                WriteNumberBefore(at + cell.bytes, cell.number);
                break;
            case Cell::Kind::CountedWords:
                // " (3)": the space is there already.
                at[cell.text.size() + 1] = '(';
                WriteNumberBefore(at + cell.bytes - 1, cell.number);
                at[cell.bytes - 1] = ')';
                [[fallthrough]];
            case Cell::Kind::Text:
            case Cell::Kind::Words:
                std::memcpy(at, cell.text.data(), cell.text.size());
                break;
        }
    }

    std::vector<std::string_view> header_;
    std::vector<Cell> cells_;
    std::vector<std::size_t> widths_;  // by column
};

// The width of a name as ShownName shows it: a name shown as its own bytes is printable ASCII,
// as wide as it is long, which spares counting the characters of nearly every name.
std::size_t NameWidth(const std::string& bytes, std::string_view shown) {
    return shown.data() == bytes.data() ? shown.size() : Width(shown);
}

// A name as shown, with the room it takes on screen.
struct ShownRowName {
    std::string_view text;
    std::size_t width = 0;
};

// The names of a ranking's rows as shown, each made once: a rival's cell shows its row's
// (Rival::place). The texts live until the next Set.
class RowNames {
  public:
    void Set(const std::vector<RankingRow>& rows) {
        // Grown first: the views then point at strings that stay put.
        if (scratch_.size() < rows.size()) scratch_.resize(rows.size());
        names_.resize(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) names_[r] = Made(*rows[r].name, scratch_[r]);
        others_.clear();
    }

    const ShownRowName& operator[](std::size_t row) const { return names_[row]; }

    ShownRowName Of(const match::Rival& rival) {
        if (rival.place < names_.size()) return names_[rival.place];
        return Made(rival.name, others_.emplace_back());
    }

  private:
    static ShownRowName Made(const std::string& bytes, std::string& scratch) {
        const std::string_view text = ShownName(bytes, scratch);
        return {text, NameWidth(bytes, text)};
    }

    std::vector<ShownRowName> names_;
    std::vector<std::string> scratch_;  // a row's shown name where it differs from its bytes
    std::deque<std::string> others_;    // rivals without a place: a deque, so that views stay
};

// The columns of a ranking as a text table: the cells point at the rows' names and K/Ds, kept
// here until the table is written.
class RankingTable {
  public:
    explicit RankingTable(bool totals) : columns_(ColumnsOf(kInText, totals)), table_(Titles()) {}

    void Set(const std::vector<RankingRow>& rows) {
        table_.Clear();
        names_.Set(rows);
        kill_death_.resize(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) Add(rows[r], r);
    }

    void AppendTo(std::string& out) { table_.AppendTo(out); }

  private:
    void Add(const RankingRow& row, std::size_t r) {
        for (const RankingColumn& column : columns_) {
            switch (column.stat) {
                case Stat::Name:
                    table_.Add(Cell::Words(names_[r].text, names_[r].width));
                    break;
                case Stat::KillDeath: {
                    char* text = kill_death_[r].data();
                    const char* end = match::WriteKillDeath(row.frags, row.deaths, text);
                    table_.Add(Cell::NumberText({text, static_cast<std::size_t>(end - text)}));
                    break;
                }
                case Stat::Favourite: {
                    const std::string_view weapon =
                        row.favourite ? match::WeaponKey(*row.favourite) : "-";
                    table_.Add(Cell::Words(weapon, weapon.size()));
                    break;
                }
                case Stat::Nemesis:
                case Stat::Victim:
                    if (const match::Rival* rival = RivalOf(row, column.stat)) {
                        const ShownRowName name = names_.Of(*rival);
                        table_.Add(Cell::CountedWords(name.text, name.width, rival->frags));
                    } else {
                        table_.Add(Cell::Words("-", 1));
                    }
                    break;
                default:
                    table_.Add(Cell::Number(CountOf(row, column.stat)));
            }
        }
    }

    std::vector<std::string_view> Titles() const {
        std::vector<std::string_view> titles;
        for (const RankingColumn& column : columns_) titles.push_back(column.title);
        return titles;
    }

    std::vector<RankingColumn> columns_;
    TextTable table_;
    RowNames names_;
    std::vector<std::array<char, match::kKillDeathRoom>> kill_death_;  // by row
};

// The records as a table of their own.
void AppendRecords(std::string& out, const std::vector<match::Record>& records) {
    out += "\nRecords\n";
    TextTable table({"Record", "Count", "Name", "Map", "File"});
    // Each record's texts, kept until the table is written.
    std::vector<std::array<std::string, 4>> texts;
    texts.reserve(records.size());
    FileLabel label{FileLabel::Place::Terminal};
    for (const match::Record& record : records) {
        texts.push_back(
            {RecordTitle(record), ShownName(record.name), MapText(record.map), label(record.file)});
        const std::array<std::string, 4>& text = texts.back();
        table.Add(Cell::Words(text[0], Width(text[0])));
        table.Add(Cell::Number(record.count));
        for (std::size_t t = 1; t < text.size(); ++t) {
            table.Add(Cell::Words(text[t], Width(text[t])));
        }
    }
    table.AppendTo(out);
}

// Per match a header line and its table, then the totals and the records.
class TextWriter final : public MatchWriter {
  public:
    bool WantsVictims() const override { return false; }

    std::string Next(const Match& match) override {
        ++matches_;
        // Room for the whole table at once, as much as the largest so far took: no copies as
        // it grows.
        std::string out;
        out.reserve(room_);
        out += label_(match.file);
        out += ": map ";
        out += MapText(match);
        if (match.started) {
            out += ", started ";
            out += *match.started;
        } else {
            out += ", start unknown";
        }
        out += '\n';
        FillRankingRows(rows_, match.players);
        table_.Set(rows_);
        table_.AppendTo(out);
        out += '\n';
        room_ = std::max(room_, out.capacity());
        return out;
    }

    std::string End(const std::vector<TotalsRow>& totals,
                    const std::vector<match::Record>& records) override {
        std::string out =
            "Totals over " + std::to_string(matches_) + (matches_ == 1 ? " match\n" : " matches\n");
        RankingTable table(true);
        table.Set(RankingRows(totals));
        table.AppendTo(out);
        if (!records.empty()) AppendRecords(out, records);
        return out;
    }

  private:
    FileLabel label_{FileLabel::Place::Terminal};
    RankingTable table_{false};
    std::vector<RankingRow> rows_;
    std::size_t matches_ = 0;
    std::size_t room_ = 0;
};

std::string CsvHeader() {
    std::string out = "file,map,started";
    for (const RankingColumn& column : ColumnsOf(kInCsv, false)) {
        out += ',';
        out += column.key;
    }
    for (const match::Weapon weapon : match::kWeapons) {
        out += ',';
        out += match::WeaponKey(weapon);
    }
    return out + '\n';
}

// The header, then a row per player and match; the totals and the records have no place in the
// rows.
class CsvWriter final : public MatchWriter {
  public:
    bool WantsVictims() const override { return false; }

    std::string Next(const Match& match) override {
        std::string out = header_written_ ? std::string() : CsvHeader();
        header_written_ = true;
        std::string head;
        AppendCsvText(head, label_(match.file));
        head += ',';
        AppendCsvText(head, ShownName(match.map));
        head += ',';
        AppendCsvText(head, match.started.value_or(""));
        FillRankingRows(rows_, match.players);
        names_.Set(rows_);
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            const RankingRow& row = rows_[r];
            const PlayerStats& player = match.players[r];
            out += head;
            for (const RankingColumn& column : columns_) {
                out += ',';
                if (column.stat == Stat::Name) {
                    AppendCsvText(out, names_[r].text);
                } else if (column.stat == Stat::Nemesis || column.stat == Stat::Victim) {
                    const match::Rival* rival = RivalOf(row, column.stat);
                    if (rival != nullptr) AppendCsvText(out, names_.Of(*rival).text);
                } else {
                    AppendNumber(out, CountOf(row, column.stat));
                }
            }
            for (const Count frags : player.weapons) {
                out += ',';
                AppendNumber(out, frags);
            }
            out += '\n';
        }
        return out;
    }

    std::string End(const std::vector<TotalsRow>&, const std::vector<match::Record>&) override {
        return header_written_ ? std::string() : CsvHeader();
    }

  private:
    FileLabel label_;
    std::vector<RankingColumn> columns_ = ColumnsOf(kInCsv, false);
    std::vector<RankingRow> rows_;
    RowNames names_;
    bool header_written_ = false;
};

}  // namespace

std::unique_ptr<MatchWriter> MakeMatchTextWriter() {
    return std::make_unique<TextWriter>();
}

std::unique_ptr<MatchWriter> MakeMatchCsvWriter() {
    return std::make_unique<CsvWriter>();
}

}  // namespace ostrel
