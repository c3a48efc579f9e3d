#include "match/line_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ostrel::match {

void KnownNames::Add(std::string_view name) {
    if (Contains(name)) return;
    names_.emplace(name);
    sizes_.insert(name.size());
}

bool KnownNames::Contains(std::string_view name) const {
    return sizes_.count(name.size()) != 0 && names_.find(name) != names_.end();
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
// the two given bytes: where a message may begin. Sixteen bytes at a time where they are there.
template <class At>
void ForEachMessageStart(std::string_view line, char second, char other_second, At&& at) {
    const std::size_t size = line.size();
    std::size_t from = 1;
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i next = _mm_set1_epi8(second);
    const __m128i other = _mm_set1_epi8(other_second);
    const auto hits_at = [&](std::size_t block) {
        const char* bytes = line.data() + block;
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 1));
        const __m128i hits =
            _mm_and_si128(_mm_cmpeq_epi8(here, space),
                          _mm_or_si128(_mm_cmpeq_epi8(after, next), _mm_cmpeq_epi8(after, other)));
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
        if (line[from] == ' ' && (line[from + 1] == second || line[from + 1] == other_second)) {
            at(from);
        }
    }
}

// Notes where the messages of candidates sit in line. True when one was found.
bool FindSplits(std::string_view line, Candidate* candidates, std::size_t count) {
    bool found = false;
    // The byte after the message's leading space: one for a row with a suffix; for the rows
    // without, the first one's and the last one's ("w" of "was", "c" of "couldn't").
    const char second = candidates[0].row->message.text()[1];
    const char other_second = candidates[count - 1].row->message.text()[1];
    ForEachMessageStart(line, second, other_second, [&](std::size_t at) {
        for (std::size_t c = 0; c < count; ++c) {
            Candidate& candidate = candidates[c];
            if (!SplitsAt(line, at, candidate)) continue;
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

bool ReadKill(const Texts& texts, std::string_view line, const KnownNames& known,
              LineEvent& event) {
    // At most one row with a suffix fits the line's end. It wins over the rows without one,
    // and among those the table's order decides.
    std::array<Candidate, std::max<std::size_t>(kPlainRows, 1)> candidates;
    std::size_t count = 0;
    for (const std::int8_t r : texts.suffix_by_last[static_cast<unsigned char>(line.back())]) {
        if (r < 0) break;
        const Row& row = texts.with_suffix[static_cast<std::size_t>(r)];
        if (row.suffix.EndOf(line)) {
            candidates[0] = {&row, line.size() - row.suffix.size()};
            count = 1;
            break;
        }
    }
    if (count == 0 || !FindSplits(line, candidates.data(), 1)) {
        std::copy(texts.plain_candidates.begin(), texts.plain_candidates.end(), candidates.begin());
        count = kPlainRows;
        for (std::size_t c = 0; c < count; ++c) candidates[c].body = line.size();
        if (!FindSplits(line, candidates.data(), count)) return false;
    }
    for (std::size_t c = 0; c < count; ++c) {
        const Candidate& candidate = candidates[c];
        if (candidate.first == std::string_view::npos) continue;
        std::size_t split = candidate.first;
        if (candidate.several) {
            event.by_known_names = true;
            // The first split whose victim is a known name, else the first split.
            for (std::size_t at = candidate.first; at < candidate.body; ++at) {
                if (SplitsAt(line, at, candidate) && known.Contains(line.substr(0, at))) {
                    split = at;
                    break;
                }
            }
        }
        const std::size_t killer = split + candidate.row->message.size();
        event.kind = LineKind::Kill;
        event.text = line.substr(0, split);
        event.killer = line.substr(killer, candidate.body - killer);
        event.weapon = candidate.row->weapon;
        return true;
    }
    return false;
}

bool ReadSelfDeath(const Texts& texts, std::string_view line, LineEvent& event) {
    const char before_period = line.size() >= 2 ? line[line.size() - 2] : '\0';
    for (const auto& [ending, suicide] : texts.endings) {
        const std::string_view text = ending.text();
        if (text[text.size() - 2] != before_period || line.size() <= text.size()) continue;
        if (ending.EndOf(line)) {
            event.kind = LineKind::SelfDeath;
            event.text = line.substr(0, line.size() - text.size());
            event.suicide = suicide;
            return true;
        }
    }
    return false;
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

// The word after a map start's words: the map's name.
std::string_view MapName(std::string_view rest) {
    const std::size_t start = std::min(rest.find_first_not_of(' '), rest.size());
    rest.remove_prefix(start);
    return rest.substr(0, std::min(rest.find(' '), rest.size()));
}

}  // namespace

LineEvent ReadMatchLine(std::string_view line, const KnownNames& known) {
    const Texts& texts = TheTexts();
    LineEvent event;
    if (texts.echo.StartOf(line)) line.remove_prefix(texts.echo.size());
    // Chat (":Name: text", ":(Name): text") may quote anything and is never an event.
    if (line.empty() || line.front() == ':') return event;
    if (texts.loading_map.StartOf(line)) {
        event.kind = LineKind::LoadingMap;
        event.text = MapName(line.substr(texts.loading_map.size()));
        return event;
    }
    if (texts.client_map.StartOf(line)) {
        event.kind = LineKind::ClientMap;
        event.text = MapName(line.substr(texts.client_map.size()));
        return event;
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
    if (line.back() == '.' && ReadSelfDeath(texts, line, event)) return event;
    ReadKill(texts, line, known, event);
    return event;
}

}  // namespace ostrel::match
