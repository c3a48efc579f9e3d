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
    std::size_t width = 0;  // with the count after the words
    bool is_number = true;
    bool left = false;
    bool counted = false;  // words with number after them: "Ann (3)"

    static Cell Number(Count value) { return {value, {}, Digits(value), true, false, false}; }
    static Cell Words(std::string_view words, std::size_t width) {
        return {0, words, width, false, true, false};
    }
    static Cell CountedWords(std::string_view words, std::size_t width, Count count) {
        return {count, words, width + Digits(count) + 3, false, true, true};
    }
    static Cell NumberText(std::string_view text) {
        return {0, text, text.size(), false, false, false};
    }
    // The bytes the cell takes beyond its width on screen.
    std::size_t Extra() const {
        return is_number ? 0 : text.size() + (counted ? Digits(number) + 3 : 0) - width;
    }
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
        for (const Cell& cell : cells_) room += cell.Extra();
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
                    to += cell.left ? cell.text.size() : pad + cell.text.size();
                    if (cell.counted) {
                        // " (3)": the space is there already.
                        to[1] = '(';
                        const std::size_t digits = Digits(cell.number);
                        WriteNumberBefore(to + 2 + digits, cell.number);
                        to[2 + digits] = ')';
                        to += 3 + digits;
                    }
                    to += cell.left && !last ? pad : 0;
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

// The width of a name as ShownName shows it: a name shown as its own bytes is printable ASCII,
// as wide as it is long, which spares counting the characters of nearly every name.
std::size_t NameWidth(const std::string& bytes, std::string_view shown) {
    return shown.data() == bytes.data() ? shown.size() : Width(shown);
}

// The columns of a ranking as a text table: each row's cells point at its name and its K/D,
// kept here until the table is written.
class RankingTable {
  public:
    explicit RankingTable(bool totals) : columns_(ColumnsOf(kInText, totals)), table_(Titles()) {}

    void Clear() {
        table_.Clear();
        rows_ = 0;
    }

    void Add(const RankingRow& row) {
        if (rows_ == names_.size()) {
            names_.emplace_back();
            kill_death_.emplace_back();
            rivals_.emplace_back();
            rivals_.emplace_back();
        }
        std::string& scratch = names_[rows_];
        std::string& kill_death = kill_death_[rows_];
        std::string* rival_text = &rivals_[2 * rows_];
        ++rows_;
        for (const RankingColumn& column : columns_) {
            switch (column.stat) {
                case Stat::Name: {
                    const std::string_view name = ShownName(*row.name, scratch);
                    table_.Add(Cell::Words(name, NameWidth(*row.name, name)));
                    break;
                }
                case Stat::KillDeath:
                    kill_death = KillDeathText(row);
                    table_.Add(Cell::NumberText(kill_death));
                    break;
                case Stat::Favourite: {
                    const std::string_view weapon =
                        row.favourite ? match::WeaponKey(*row.favourite) : "-";
                    table_.Add(Cell::Words(weapon, weapon.size()));
                    break;
                }
                case Stat::Nemesis:
                case Stat::Victim: {
                    const match::Rival* rival = RivalOf(row, column.stat);
                    if (rival != nullptr) {
                        const std::string_view name = ShownName(rival->name, *rival_text);
                        table_.Add(
                            Cell::CountedWords(name, NameWidth(rival->name, name), rival->frags));
                    } else {
                        table_.Add(Cell::Words("-", 1));
                    }
                    ++rival_text;
                    break;
                }
                default:
                    table_.Add(Cell::Number(CountOf(row, column.stat)));
            }
        }
    }

    void AppendTo(std::string& out) { table_.AppendTo(out); }

  private:
    std::vector<std::string_view> Titles() const {
        std::vector<std::string_view> titles;
        for (const RankingColumn& column : columns_) titles.push_back(column.title);
        return titles;
    }

    std::vector<RankingColumn> columns_;
    TextTable table_;
    // A name's shown text where it differs from its bytes, a K/D and two rivals' names, per row:
    // a deque, so that the cells' views stay put while rows are added.
    std::deque<std::string> names_;
    std::deque<std::string> kill_death_;
    std::deque<std::string> rivals_;
    std::size_t rows_ = 0;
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
        std::string out = label_(match.file) + ": map " + MapText(match) + ", " +
                          (match.started ? "started " + *match.started : "start unknown") + "\n";
        table_.Clear();
        Count rank = 0;
        for (const PlayerStats& player : match.players) {
            table_.Add(RankingRow::Of(player, ++rank));
        }
        table_.AppendTo(out);
        out += '\n';
        return out;
    }

    std::string End(const std::vector<TotalsRow>& totals,
                    const std::vector<match::Record>& records) override {
        std::string out =
            "Totals over " + std::to_string(matches_) + (matches_ == 1 ? " match\n" : " matches\n");
        RankingTable table(true);
        for (const RankingRow& row : RankingRows(totals)) table.Add(row);
        table.AppendTo(out);
        if (!records.empty()) AppendRecords(out, records);
        return out;
    }

  private:
    FileLabel label_{FileLabel::Place::Terminal};
    RankingTable table_{false};
    std::size_t matches_ = 0;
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
        std::string scratch;
        Count rank = 0;
        for (const PlayerStats& player : match.players) {
            const RankingRow row = RankingRow::Of(player, ++rank);
            out += head;
            for (const RankingColumn& column : columns_) {
                out += ',';
                if (column.stat == Stat::Name) {
                    AppendCsvText(out, ShownName(player.name, scratch));
                } else if (column.stat == Stat::Nemesis || column.stat == Stat::Victim) {
                    const match::Rival* rival = RivalOf(row, column.stat);
                    if (rival != nullptr) AppendCsvText(out, ShownName(rival->name, scratch));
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
