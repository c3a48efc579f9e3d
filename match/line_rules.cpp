// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/line_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "results/name_decoding.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ostrel::match {

std::string_view PlayerName(std::string_view name, std::string& scratch) {
    static const std::array<bool, 256> replaced = [] {
        std::array<bool, 256> table{};
        for (std::size_t b = 0; b < table.size(); ++b) {
            table[b] = ShowsAsReplacement(static_cast<unsigned char>(b));
        }
        return table;
    }();
    const auto is_replaced = [](char c) { return replaced[static_cast<unsigned char>(c)]; };
    if (std::none_of(name.begin(), name.end(), is_replaced)) return name;
    scratch.assign(name);
    std::replace_if(scratch.begin(), scratch.end(), is_replaced, kReplacedByte);
    return scratch;
}

namespace {

// A fixed text that is compared a word at a time, without a call: nearly every try fails at
// the first word, and a call to memcmp for each of the many tries would cost more than the rest
// of reading the line.
class Literal {
  public:
    Literal() = default;
    explicit Literal(std::string_view text) : text_(text) {
        for (std::size_t at = 0; at + 8 <= text.size() && words_count_ < words_.size(); at += 8) {
            words_[words_count_++] = LoadWord(&text[at]);
        }
        if (text.size() >= 8) {
            last_ = LoadWord(text.data() + text.size() - 8);
        } else {
            for (std::size_t i = 0; i < text.size(); ++i) {
                last_ |= std::uint64_t{static_cast<unsigned char>(text[i])}
                         << (8 * (8 - text.size() + i));
            }
        }
    }

    std::string_view text() const { return text_; }
    std::size_t size() const { return text_.size(); }

    // Whether line holds the text at position at.
    bool At(std::string_view line, std::size_t at) const {
        if (at > line.size() || line.size() - at < text_.size()) return false;
        const char* from = line.data() + at;
        if (text_.size() < 8) return SameBytes(from, text_.data(), text_.size());
        for (std::size_t i = 0; i < words_count_; ++i) {
            if (LoadWord(from + 8 * i) != words_[i]) return false;
        }
        return LoadWord(from + text_.size() - 8) == last_ &&
               (text_.size() <= 8 * words_.size() + 8 ||
                SameBytes(from + 8 * words_.size(), text_.data() + 8 * words_.size(),
                          text_.size() - 8 * words_.size()));
    }

    bool StartOf(std::string_view line) const {
        return !line.empty() && line.front() == text_.front() && At(line, 0);
    }

    bool EndOf(std::string_view line) const {
        if (line.size() < text_.size() || line.back() != text_.back()) return false;
        if (text_.size() < 8 && line.size() >= 8) {
            // The line's last eight bytes, shifted so that the text's bytes remain.
            return LoadWord(line.data() + line.size() - 8) >> (8 * (8 - text_.size())) ==
                   last_ >> (8 * (8 - text_.size()));
        }
        return At(line, line.size() - text_.size());
    }

  private:
    std::string_view text_;
    std::array<std::uint64_t, 4> words_{};  // the whole words from the start, as many as fit
    std::size_t words_count_ = 0;
    std::uint64_t last_ = 0;  // the last eight bytes; for a short text, its bytes at the top
};

// The shape of the kill table that reading a kill relies on.
constexpr std::size_t kPlainRows = [] {
    std::size_t rows = 0;
    for (const KillRow& row : kKillRows) rows += row.suffix.empty() ? 1u : 0u;
    return rows;
}();
// The rows without a suffix, in the table's order.
constexpr std::array<const KillRow*, kPlainRows> kPlainKillRows = [] {
    std::array<const KillRow*, kPlainRows> rows{};
    std::size_t r = 0;
    for (const KillRow& row : kKillRows) {
        if (row.suffix.empty()) rows[r++] = &row;
    }
    return rows;
}();
static_assert(kPlainRows >= 1 && kPlainRows < kWeaponCount,
              "rows with a suffix and rows without are looked for in two ways");
static_assert(kWeaponCount - kPlainRows <= INT8_MAX, "suffix_by_last numbers a row in a byte");
static_assert(
    [] {
        for (const KillRow& row : kKillRows) {
            const std::string_view message = row.message;
            if (message.size() < 3 || message.front() != ' ' || message.back() != ' ') return false;
        }
        return true;
    }(),
    "a message stands between spaces: its start is looked for as a space and its second byte");
static_assert(
    [] {
        const char first = kPlainKillRows.front()->message[1];
        const char last = kPlainKillRows.back()->message[1];
        for (const KillRow* row : kPlainKillRows) {
            if (row->message[1] != first && row->message[1] != last) return false;
        }
        return true;
    }(),
    "the rows without a suffix are looked for by two second bytes, the first row's and the "
    "last one's");
static_assert(
    [] {
        for (const KillRow& a : kKillRows) {
            std::size_t same_last = 0;
            for (const KillRow& b : kKillRows) {
                if (a.suffix.empty() || b.suffix.empty()) continue;
                if (a.suffix.back() == b.suffix.back()) ++same_last;
                if (&a != &b && a.suffix.ends_with(b.suffix)) return false;
            }
            if (same_last > 2) return false;
        }
        return true;
    }(),
    "at most one suffix fits a line's end, and at most two suffixes end with the same byte");

struct Row {
    Literal message;
    Literal suffix;
    Weapon weapon;
};

// A row that may fit a line, with where its body (the line less the suffix) ends and where
// its message was found.
struct Candidate {
    const Row* row = nullptr;
    std::size_t body = 0;
    std::size_t first = std::string_view::npos;
    bool several = false;
};

// Everything a line is compared with, made once.
struct Texts {
    Literal echo{"[ "};
    Literal loading_map{"Loading map: "};
    Literal client_map{"Map: "};
    Literal entered{" entered the game"};
    struct Ending {
        std::string text;  // " PHRASE."
        bool suicide;
    };
    std::vector<Ending> ending_texts;
    // The same, longest first, so that "bot stuck, suicides." is not taken for "suicides.".
    std::vector<std::pair<Literal, bool>> endings;
    std::vector<Row> with_suffix;
    std::array<Row, kPlainRows> plain{};                   // in the table's order
    std::array<Candidate, kPlainRows> plain_candidates{};  // the rows of plain, ready to look for
    // By a line's last byte, the rows with a suffix that end with it (-1 for none).
    std::array<std::array<std::int8_t, 2>, 256> suffix_by_last{};

    Texts() {
        for (const SelfDeathRow& row : kSelfDeaths) {
            std::string text;
            text.reserve(row.phrase.size() + 2);
            text += ' ';
            text += row.phrase;
            text += '.';
            ending_texts.push_back({std::move(text), row.suicide});
        }
        std::stable_sort(
            ending_texts.begin(), ending_texts.end(),
            [](const Ending& a, const Ending& b) { return a.text.size() > b.text.size(); });
        for (const Ending& ending : ending_texts) {
            endings.emplace_back(Literal(ending.text), ending.suicide);
        }
        for (std::size_t r = 0; r < kPlainRows; ++r) {
            const KillRow& row = *kPlainKillRows[r];
            plain[r] = {Literal(row.message), Literal(row.suffix), row.weapon};
            plain_candidates[r].row = &plain[r];
        }
        for (const KillRow& row : kKillRows) {
            if (!row.suffix.empty()) {
                with_suffix.push_back({Literal(row.message), Literal(row.suffix), row.weapon});
            }
        }
        for (auto& rows : suffix_by_last) rows = {-1, -1};
        for (std::size_t r = 0; r < with_suffix.size(); ++r) {
            const auto last = static_cast<unsigned char>(with_suffix[r].suffix.text().back());
            auto& rows = suffix_by_last[last];
            (rows[0] < 0 ? rows[0] : rows[1]) = static_cast<std::int8_t>(r);
        }
    }
};

const Texts& TheTexts() {
    static const Texts texts;
    return texts;
}

// Whether the message of the candidate's row sits at position at of line with a victim before
// it and a killer between it and the body's end.
bool SplitsAt(std::string_view line, std::size_t at, const Candidate& candidate) {
    return at >= 1 && at + candidate.row->message.size() < candidate.body &&
           candidate.row->message.At(line, at);
}

// Calls at(i) for each i in [1, size - 2) where line[i] is a space and line[i + 1] is one of
// the three given bytes: where a message may begin. Sixteen bytes at a time where they are there.
template <class At>
void ForEachMessageStart(std::string_view line, char second, char other_second, char third,
                         At&& at) {
    const std::size_t size = line.size();
    std::size_t from = 1;
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i next = _mm_set1_epi8(second);
    const __m128i other = _mm_set1_epi8(other_second);
    const __m128i more = _mm_set1_epi8(third);
    const auto hits_at = [&](std::size_t block) {
        const char* bytes = line.data() + block;
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 1));
        const __m128i hits = _mm_and_si128(
            _mm_cmpeq_epi8(here, space),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(after, next), _mm_cmpeq_epi8(after, other)),
                         _mm_cmpeq_epi8(after, more)));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
    };
    if (size >= 18) {
        for (; from + 17 <= size; from += 16) {
            for (unsigned mask = hits_at(from); mask != 0; mask &= mask - 1) {
                at(from + static_cast<std::size_t>(std::countr_zero(mask)));
            }
        }
        // The rest in one more block that ends where the line does, less what was seen. Its
        // last position, size - 2, has no message after it: a message needs more bytes.
        const std::size_t last = size - 17;
        for (unsigned mask = hits_at(last) >> (from - last); mask != 0; mask &= mask - 1) {
            at(from + static_cast<std::size_t>(std::countr_zero(mask)));
        }
        return;
    }
#endif
    for (; from + 2 < size; ++from) {
        const char after = line[from + 1];
        if (line[from] == ' ' && (after == second || after == other_second || after == third)) {
            at(from);
        }
    }
}

// Notes where the messages of candidates sit in line. True when one was found.
bool FindSplits(std::string_view line, Candidate* candidates, std::size_t count) {
    bool found = false;
    // The byte after the message's leading space: for the rows without a suffix, which come
    // last, the first one's and the last one's ("w" of "was", "c" of "couldn't"); the first
    // candidate's, which may be a row with a suffix.
    const char second = candidates[count - kPlainRows].row->message.text()[1];
    const char other_second = candidates[count - 1].row->message.text()[1];
    const char third = candidates[0].row->message.text()[1];
    ForEachMessageStart(line, second, other_second, third, [&](std::size_t at) {
        const char after = line[at + 1];
        for (std::size_t c = 0; c < count; ++c) {
            Candidate& candidate = candidates[c];
            // A row found twice is settled here: its other splits are looked for when offered.
            if (candidate.several || candidate.row->message.text()[1] != after ||
                !SplitsAt(line, at, candidate)) {
                continue;
            }
            found = true;
            if (candidate.first == std::string_view::npos) {
                candidate.first = at;
            } else {
                candidate.several = true;
            }
        }
    });
    return found;
}

// One way of reading a line, and how well the names known so far back it: 2 when all of its
// names entered the game, 1 when some did, 0 when none did.
struct Reading {
    LineEvent event;
    int backing = -1;  // not looked up yet
};

int Backing(const LineEvent& event, const KnownNames& known) {
    const int victim = known.Contains(event.text) ? 1 : 0;
    if (event.kind == LineKind::SelfDeath) return 2 * victim;
    const int killer = known.Contains(event.killer) ? 1 : 0;
    return victim + killer == 2 ? 2 : victim + killer;
}

// Chooses among the readings of a line as they come, in the order of the rules: the one best
// backed by the names known so far, the first of those on a tie. Only where there are two or
// more does it look names up.
class Choice {
  public:
    explicit Choice(const KnownNames& known) : known_(known) {}

    // False once no later reading can win.
    bool Offer(const LineEvent& event) {
        if (++count_ == 1) {
            best_.event = event;
            return true;
        }
        if (best_.backing < 0) best_.backing = Backing(best_.event, known_);
        if (best_.backing == 2) return false;
        const int backing = Backing(event, known_);
        if (backing > best_.backing) best_ = {event, backing};
        return best_.backing < 2;
    }

    bool settled() const { return best_.backing == 2; }

    // The chosen reading; a line with several depends on the names known.
    LineEvent Chosen() const {
        LineEvent event = count_ == 0 ? LineEvent{} : best_.event;
        event.by_known_names = count_ > 1;
        return event;
    }

  private:
    const KnownNames& known_;
    Reading best_;
    std::size_t count_ = 0;
};

// Offers each split of each candidate that was found, in the candidates' order and, within
// one, from the left. False once the choice is settled.
bool OfferSplits(std::string_view line, const Candidate* candidates, std::size_t count,
                 Choice& choice) {
    for (std::size_t c = 0; c < count; ++c) {
        const Candidate& candidate = candidates[c];
        if (candidate.first == std::string_view::npos) continue;
        const auto offer = [&](std::size_t split) {
            const std::size_t killer = split + candidate.row->message.size();
            LineEvent event;
            event.kind = LineKind::Kill;
            event.text = line.substr(0, split);
            event.killer = line.substr(killer, candidate.body - killer);
            event.weapon = candidate.row->weapon;
            return choice.Offer(event);
        };
        if (!offer(candidate.first)) return false;
        if (!candidate.several) continue;
        for (std::size_t at = candidate.first + 1; at < candidate.body; ++at) {
            if (SplitsAt(line, at, candidate) && !offer(at)) return false;
        }
    }
    return true;
}

// Offers the kills that the line may be: with the row whose suffix fits the line's end (at most
// one does), then with the rows without a suffix, in the table's order.
void OfferKills(const Texts& texts, std::string_view line, Choice& choice) {
    // All of them looked for in one pass over the line.
    std::array<Candidate, kPlainRows + 1> candidates;
    std::size_t count = 0;
    for (const std::int8_t r : texts.suffix_by_last[static_cast<unsigned char>(line.back())]) {
        if (r < 0) break;
        const Row& row = texts.with_suffix[static_cast<std::size_t>(r)];
        if (row.suffix.EndOf(line)) {
            candidates[count++] = {&row, line.size() - row.suffix.size()};
            break;
        }
    }
    for (const Candidate& plain : texts.plain_candidates) {
        candidates[count] = plain;
        candidates[count++].body = line.size();
    }
    if (FindSplits(line, candidates.data(), count)) {
        OfferSplits(line, candidates.data(), count, choice);
    }
}

// Offers the self deaths that the line may be, the longest phrase first.
bool OfferSelfDeaths(const Texts& texts, std::string_view line, Choice& choice) {
    if (line.back() != '.') return true;
    const char before_period = line.size() >= 2 ? line[line.size() - 2] : '\0';
    for (const auto& [ending, suicide] : texts.endings) {
        const std::string_view text = ending.text();
        if (text[text.size() - 2] != before_period || line.size() <= text.size()) continue;
        if (ending.EndOf(line)) {
            LineEvent event;
            event.kind = LineKind::SelfDeath;
            event.text = line.substr(0, line.size() - text.size());
            event.suicide = suicide;
            if (!choice.Offer(event)) return false;
        }
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsOneOf(std::string_view word, std::string_view names) {
    for (std::size_t at = 0; at + 3 <= names.size(); at += 3) {
        if (names.substr(at, 3) == word) return true;
    }
    return false;
}

// "Wed Feb 24 21:15:25 2021", as the game prints the time; a day below 10 is padded with a
// space ("Sat Feb  6 22:27:03 2021") or not.
bool IsDate(std::string_view line) {
    if (line.size() < 23 || line.size() > 24) return false;
    if (!IsOneOf(line.substr(0, 3), "SunMonTueWedThuFriSat") || line[3] != ' ') return false;
    if (!IsOneOf(line.substr(4, 3), "JanFebMarAprMayJunJulAugSepOctNovDec") || line[7] != ' ') {
        return false;
    }
    std::string_view rest = line.substr(8);
    if (rest.size() == 16) {
        if (!(rest[0] == ' ' || IsDigit(rest[0]))) return false;
        rest.remove_prefix(1);
    }
    // "D hh:mm:ss yyyy"
    constexpr std::string_view kForm = "9 99:99:99 9999";
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        if (kForm[i] == '9' ? !IsDigit(rest[i]) : rest[i] != kForm[i]) return false;
    }
    return true;
}

// The map's name where the rest of a map start's line is one word (spaces and tabs after it
// aside); else none: such a line is read like any other.
std::optional<std::string_view> MapName(std::string_view rest) {
    const std::size_t end = rest.find_last_not_of(" \t");
    if (end == std::string_view::npos) return std::nullopt;
    rest = rest.substr(0, end + 1);
    if (rest.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
    return rest;
}

// Chat: ":NAME: text" or ":(NAME): text", a ": " after at least one byte of the name.
bool IsChat(std::string_view line) {
    return line.size() >= 4 && line.front() == ':' && line.find(": ", 2) != line.npos;
}

}  // namespace

void KnownNames::Add(std::string_view name) {
    std::string scratch;
    name = PlayerName(name, scratch);
    if (sizes_.count(name.size()) != 0 && names_.find(name) != names_.end()) return;
    names_.emplace(name);
    sizes_.insert(name.size());
}

bool KnownNames::Contains(std::string_view name) const {
    if (sizes_.count(name.size()) == 0) return false;
    std::string scratch;
    return names_.find(PlayerName(name, scratch)) != names_.end();
}

LineEvent ReadMatchLine(std::string_view line, const KnownNames& known) {
    const Texts& texts = TheTexts();
    LineEvent event;
    if (texts.echo.StartOf(line)) line.remove_prefix(texts.echo.size());
    // Chat may quote anything and is never an event.
    if (line.empty() || IsChat(line)) return event;
    for (const auto& [start, kind] : {std::pair{&texts.loading_map, LineKind::LoadingMap},
                                      std::pair{&texts.client_map, LineKind::ClientMap}}) {
        if (!start->StartOf(line)) continue;
        if (const auto map = MapName(line.substr(start->size()))) {
            event.kind = kind;
            event.text = *map;
            return event;
        }
    }
    if (IsDate(line)) {
        event.kind = LineKind::Date;
        event.text = line;
        return event;
    }
    if (line.size() > texts.entered.size() && texts.entered.EndOf(line)) {
        event.kind = LineKind::Entered;
        event.text = line.substr(0, line.size() - texts.entered.size());
        return event;
    }
    Choice choice(known);
    if (OfferSelfDeaths(texts, line, choice)) OfferKills(texts, line, choice);
    return choice.Chosen();
}

}  // namespace ostrel::match
