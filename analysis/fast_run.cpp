#include "analysis/fast_run.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/app_info.h"
#include "analysis/classify.h"
#include "analysis/discovery.h"
#include "analysis/line_cutter.h"
#include "analysis/log_reader.h"
#include "analysis/numbered_lines.h"
#include "analysis/tally.h"

namespace ostrel {

namespace {

// Whether the source holds any CR; reads only up to the first one.
bool HasCarriageReturn(TextSource& source, std::vector<char>& buffer, std::size_t chunk, bool& ok) {
    if (buffer.size() < chunk) buffer.resize(chunk);
    std::uint64_t offset = 0;
    for (;;) {
        std::size_t got = 0;
        ok = source.ReadAt(offset, buffer.data(), buffer.size(), got);
        if (!ok || got == 0) return false;
        if (std::memchr(buffer.data(), kCR, got) != nullptr) return true;
        offset += got;
    }
}

struct Pattern {
    std::string_view text;
    std::uint8_t id;
};

// Confirms candidates: patterns are looked up by their first bytes (as many as the filter's
// fingerprint), and each one found is compared in full.
class PatternTable {
  public:
    explicit PatternTable(std::vector<Pattern> patterns) : patterns_(std::move(patterns)) {
        std::size_t length = 3;
        for (const Pattern& pattern : patterns_) length = std::min(length, pattern.text.size());
        std::memset(&key_mask_, 0xff, length);
        // Patterns with the same leading bytes sit together, so that a slot names a range.
        std::stable_sort(patterns_.begin(), patterns_.end(),
                         [this](const Pattern& a, const Pattern& b) {
                             return (Head(a).head & key_mask_) < (Head(b).head & key_mask_);
                         });
        for (const Pattern& pattern : patterns_) probes_.push_back(Head(pattern));
        for (std::size_t i = 0; i < patterns_.size(); ++i) {
            Slot& slot = SlotFor(probes_[i].head & key_mask_);
            if (slot.count == 0) {
                slot.key = probes_[i].head & key_mask_;
                slot.first = static_cast<std::uint8_t>(i);
            }
            ++slot.count;
        }
    }

    const std::vector<Pattern>& patterns() const { return patterns_; }

    // Calls found(id) for each pattern that occurs at text[at]; readable bytes end at end.
    template <class Found>
    void Confirm(const char* text, std::size_t at, std::size_t end, Found&& found) const {
        std::uint64_t head = 0;
        std::memcpy(&head, text + at, sizeof head);
        const Slot* slot = Find(head & key_mask_);
        if (slot == nullptr) return;
        for (std::size_t i = slot->first; i < std::size_t{slot->first} + slot->count; ++i) {
            if ((head & probes_[i].mask) != probes_[i].head) continue;
            const std::string_view pattern = patterns_[i].text;
            if (at + pattern.size() > end) continue;
            if (pattern.size() > sizeof head &&
                std::memcmp(text + at + sizeof head, pattern.data() + sizeof head,
                            pattern.size() - sizeof head) != 0) {
                continue;
            }
            found(patterns_[i].id);
        }
    }

  private:
    // The first (up to) eight bytes of a pattern, to compare with one load.
    struct Probe {
        std::uint64_t head = 0;
        std::uint64_t mask = 0;
    };
    struct Slot {
        std::uint64_t key = 0;
        std::uint8_t first = 0;
        std::uint8_t count = 0;
    };
    static constexpr std::size_t kSlots = 128;  // over twice the most patterns a pass has

    static Probe Head(const Pattern& pattern) {
        Probe probe;
        const std::size_t length = std::min(pattern.text.size(), sizeof probe.head);
        std::memcpy(&probe.head, pattern.text.data(), length);
        std::memset(&probe.mask, 0xff, length);
        return probe;
    }
    static std::size_t Hash(std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 57);
    }
    Slot& SlotFor(std::uint64_t key) {
        std::size_t at = Hash(key);
        while (slots_[at].count != 0 && slots_[at].key != key) at = (at + 1) % kSlots;
        return slots_[at];
    }
    const Slot* Find(std::uint64_t key) const {
        for (std::size_t at = Hash(key);; at = (at + 1) % kSlots) {
            if (slots_[at].count == 0) return nullptr;
            if (slots_[at].key == key) return &slots_[at];
        }
    }

    std::vector<Pattern> patterns_;
    std::vector<Probe> probes_;
    std::uint64_t key_mask_ = 0;
    std::array<Slot, kSlots> slots_{};
};

// What a pass wants after a line.
enum class Next { Go, Stop, NewPatterns };

// What the tally does with a line, given the players known: enough to repeat it for a line of
// the same bytes without looking at them again.
struct LineAction {
    enum Kind : std::uint8_t { Nothing, Frag, Suicide, Unlisted };
    Kind kind = Nothing;
    PlayerNumber victim = 0;
    PlayerNumber killer = 0;
};

// Remembers the action of lines read one by one (where numbering stopped, and in the last
// region), keyed by their exact bytes, for lines that repeat there. Where lines hardly repeat, it
// switches itself off after a while and costs nothing more. Its memory is taken only once more
// lines come this way than the last region of a numbered log holds, since new memory costs.
class LineCache {
  public:
    bool enabled() const { return enabled_; }

    const LineAction* Find(const char* line, std::size_t length, std::uint64_t hash) {
        if (++lookups_ == kTrial && hits_ < kTrial / 4) enabled_ = false;
        if (slots_ == nullptr) return nullptr;
        const Slot* set = &slots_[Set(hash)];
        for (const Slot* slot = set; slot != set + kWays; ++slot) {
            if (slot->hash == hash && slot->length == length && slot->generation == generation_ &&
                SameLine(line, slot->bytes, length)) {
                ++hits_;
                return &slot->action;
            }
        }
        return nullptr;
    }

    // The newest line of a set comes first and pushes out the oldest.
    void Insert(const char* line, std::size_t length, std::uint64_t hash, LineAction action) {
        if (length > kLongestLine) return;
        if (slots_ == nullptr) {
            if (lookups_ < kShortLog) return;
            memory_ = Allocate();
            slots_ = Align(memory_.get());
        }
        Slot* set = &slots_[Set(hash)];
        std::copy_backward(set, set + kWays - 1, set + kWays);
        set->hash = hash;
        set->generation = generation_;
        set->length = static_cast<std::uint16_t>(length);
        set->action = action;
        std::memcpy(set->bytes, line, length);
    }

    // The actions hold for one set of players only.
    // A new generation leaves the old slots unread.
    void Clear() {
        if (slots_ == nullptr || ++generation_ != 0) return;
        std::memset(static_cast<void*>(slots_), 0, kSlots * sizeof(Slot));
        generation_ = 1;
    }

  private:
    // A line is kept in its slot, so that a lookup touches one place in memory.
    // All zero is an empty slot: its generation is never the current one.
    struct alignas(128) Slot {
        std::uint64_t hash;
        std::uint16_t length;
        std::uint8_t generation;
        LineAction action;
        char bytes[112];
    };
    static constexpr int kSetBits = 13;
    static constexpr std::size_t kWays = 2;
    static constexpr std::size_t kLongestLine = sizeof(Slot::bytes);
    static constexpr std::uint64_t kTrial = 1 << 16;
    static constexpr std::uint64_t kShortLog = 1 << 14;

    static std::size_t Set(std::uint64_t hash) {
        return static_cast<std::size_t>(hash >> (64 - kSetBits)) * kWays;
    }
    static constexpr std::size_t kSlots = kWays << kSetBits;
    struct Free {
        void operator()(void* memory) const { std::free(memory); }
    };
    // Zeroed by the system as the pages are first touched, so that a short log pays for few of
    // them; calloc promises less alignment than a slot asks for, hence the extra room.
    static std::unique_ptr<void, Free> Allocate() {
        void* memory = std::calloc(1, kSlots * sizeof(Slot) + alignof(Slot));
        if (memory == nullptr) throw std::bad_alloc();
        return std::unique_ptr<void, Free>(memory);
    }
    static Slot* Align(void* memory) {
        std::size_t room = kSlots * sizeof(Slot) + alignof(Slot);
        return static_cast<Slot*>(std::align(alignof(Slot), kSlots * sizeof(Slot), memory, room));
    }
    std::unique_ptr<void, Free> memory_;
    Slot* slots_ = nullptr;
    std::uint8_t generation_ = 1;
    std::uint64_t lookups_ = 0;
    std::uint64_t hits_ = 0;
    bool enabled_ = true;
};

// Hands a pass each line of a region, or of numbered lines: either the exact occurrences of its
// patterns between Begin(text, start) and End(offset after the line, action), or, for a line
// seen before, Repeat(action). Pass also provides Patterns() and Empty().
template <class Pass>
class LineWalker {
  public:
    LineWalker(LineEnds ends, FilterKernel kernel, Pass& pass)
        : terminator_(Terminator(ends)), kernel_(kernel), pass_(pass), cutter_(ends) {
        TakePatterns();
    }

    // False when the pass stopped.
    bool Walk(const Region& region) {
        cutter_.Start(region);
        if (!region.final) {
            bool empty = false;
            bool stopped = false;
            cutter_.ForEachLine([&](Found found, LineSpan& line) {
                empty = found == Found::EmptyLine;
                stopped = !empty && !Hand(line, region.offset + line.end + 1);
                return !empty && !stopped;
            });
            if (stopped) return false;
            return empty ? pass_.Empty() : true;
        }
        // The last region, where the end of the text has rules of its own.
        LineSpan line;
        Found found = cutter_.Locate(0, line);
        for (; found == Found::Line; found = cutter_.Locate(line.end + 1, line)) {
            if (!Hand(line, region.offset + std::min(line.end + 1, region.end))) return false;
            if (!line.ended) return true;
        }
        return found == Found::EmptyLine ? pass_.Empty() : true;
    }

    // Goes through numbered lines as Walk goes through a region, looking at the bytes of each
    // distinct line once for each set of patterns. False when the pass stopped.
    bool Replay(const NumberedLines& numbered) {
        // Lines numbered since the last call have nothing known yet.
        for (std::size_t number = known_.size(); number < numbered.distinct(); ++number) {
            const auto length = numbered.Distinct(static_cast<std::uint32_t>(number)).length;
            known_.push_back({0, static_cast<std::uint16_t>(length + 1), {}});
        }
        std::uint64_t after = numbered.start();
        // The loop for lines seen before is kept small, so that its state stays in registers.
        for (const std::uint16_t entry : numbered.lines()) {
            Known& line = known_[NumberedLines::NumberOf(entry)];
            after += line.span + NumberedLines::DroppedLineFeed(entry);
            if (line.patterns == patterns_taken_) [[likely]] {
                if (pass_.Repeat(line.action) == Next::Stop) return false;
            } else if (!Learn(numbered, NumberedLines::NumberOf(entry), after, line)) {
                return false;
            }
        }
        return true;
    }

    // Numbers given by Replay from now on belong to another table of lines.
    void ForgetNumbers() { known_.clear(); }

  private:
    // What the pass did with a numbered line, and the set of patterns it was found with.
    struct Known {
        std::uint16_t patterns = 0;
        std::uint16_t span = 0;  // the line's length and terminator
        LineAction action;
    };

    // Has the pass look at a numbered line it has not seen with its present patterns. False
    // when the pass stopped.
    [[gnu::noinline]] bool Learn(const NumberedLines& numbered, std::uint32_t number,
                                 std::uint64_t after, Known& line) {
        const NumberedLines::Line text = numbered.Distinct(number);
        const Next next = Analyse(text.text, 0, text.length, after, line.action);
        if (next == Next::Stop) return false;
        if (next == Next::NewPatterns) {
            TakePatterns();
        } else {
            line.patterns = patterns_taken_;
        }
        return true;
    }

    void TakePatterns() {
        table_.emplace(pass_.Patterns());
        std::vector<std::string_view> texts;
        for (const Pattern& pattern : table_->patterns()) texts.push_back(pattern.text);
        filter_.emplace(texts, terminator_, kernel_);
        cache_.Clear();
        ++patterns_taken_;
    }

    // Hands the pass a line of the region that ends at offset after. False when the pass
    // stopped.
    bool Hand(LineSpan& line, std::uint64_t after) {
        if (cache_.enabled()) {
            line.hash = LineHash(cutter_.region().text + line.text, line.end - line.text);
        }
        const Next next = Take(line, after);
        if (next == Next::NewPatterns) TakePatterns();
        return next != Next::Stop;
    }

    Next Take(const LineSpan& span, std::uint64_t after) {
        const char* text = cutter_.region().text;
        const char* line = text + span.text;
        const std::size_t length = span.end - span.text;
        const bool cached = cache_.enabled();
        if (cached) {
            if (const LineAction* action = cache_.Find(line, length, span.hash)) {
                return pass_.Repeat(*action);
            }
        }
        LineAction action;
        const Next next = Analyse(text, span.text, span.end, after, action);
        if (next == Next::Go && cached) cache_.Insert(line, length, span.hash, action);
        return next;
    }

    // Looks for the patterns in the line text[start, end).
    Next Analyse(const char* text, std::size_t start, std::size_t end, std::uint64_t after,
                 LineAction& action) {
        pass_.Begin(text, start);
        BlockHits hits;
        for (std::size_t block = start; block < end; block += PatternFilter::kBlock) {
            filter_->Scan(text + block, hits);
            std::uint64_t starts = hits.starts;
            if (const std::size_t left = end - block; left < PatternFilter::kBlock) {
                starts &= (std::uint64_t{1} << left) - 1;
            }
            for (; starts != 0; starts &= starts - 1) {
                const std::size_t at = block + static_cast<std::size_t>(std::countr_zero(starts));
                table_->Confirm(text, at, end,
                                [this, at](std::uint8_t id) { pass_.Match(id, at); });
            }
        }
        return pass_.End(after, action);
    }

    char terminator_;
    FilterKernel kernel_;
    Pass& pass_;
    LineCutter cutter_;
    std::optional<PatternTable> table_;
    std::optional<PatternFilter> filter_;
    std::uint16_t patterns_taken_ = 0;
    std::vector<Known> known_;
    LineCache cache_;
};

// Discovery as DiscoverLine does it: the first presence phrase in table order that occurs in a
// line, at its first occurrence, decides where the name ends.
class Discovery {
  public:
    explicit Discovery(MatchRecord& record) : record_(record) {}

    void Begin(const char* text, std::size_t start) {
        text_ = text;
        start_ = start;
        best_ = kNone;
    }
    // Occurrences come in text order, so the first one of a phrase is the one kept.
    void Match(std::uint8_t phrase, std::size_t at) {
        if (phrase < best_) {
            best_ = phrase;
            best_at_ = at;
        }
    }
    // False when the run stops.
    bool End() {
        // A phrase at the very start leaves no room for a name.
        if (best_ == kNone || best_at_ == start_) return true;
        const std::string_view name(text_ + start_, best_at_ - start_ - 1);
        if (IsKnownPlayer(record_, name)) return true;
        ++record_.PlayerCount;
        if (record_.PlayerCount > record_.MaxPlayers) {
            end_ = RunEnd::TooManyPlayers;
            return false;
        }
        record_.PlayerNames[static_cast<std::size_t>(record_.PlayerCount)] = name;
        return true;
    }
    bool Empty() {
        record_.PlayerCount = 0;
        end_ = RunEnd::NotALog;
        return false;
    }

    RunEnd end() const { return end_; }

  private:
    static constexpr std::uint8_t kNone = 0xff;
    MatchRecord& record_;
    const char* text_ = nullptr;
    std::size_t start_ = 0;
    std::uint8_t best_ = kNone;
    std::size_t best_at_ = 0;
    RunEnd end_ = RunEnd::Table;
};

// The tally as TallyLine with ClassifyLine does it, for the players of one record into the
// counters of another: per line, which names and suicide phrases occur, and where each name
// occurs first.
class Tally {
  public:
    // Player p has id p; the suicide phrases follow the highest player number.
    static constexpr std::uint8_t kFirstSuicide = kPlayerSlots;
    static constexpr std::uint32_t kPlayers = ((1u << kPlayerSlots) - 1) & ~1u;

    Tally(const MatchRecord& players, MatchRecord& counts) : players_(players), counts_(counts) {
        rows_[0] = &no_frags_;
        for (std::size_t p = 1; p < kPlayerSlots; ++p) {
            rows_[p] = &counts_.FragVictims[p];
            next_victim_[p] = counts_.FragVictims[p].size();
        }
    }
    Tally(const Tally&) = delete;
    Tally& operator=(const Tally&) = delete;

    std::vector<Pattern> Patterns() {
        std::vector<Pattern> patterns;
        empty_name_ = 0;
        for (std::size_t p = 1; p <= static_cast<std::size_t>(players_.PlayerCount); ++p) {
            const std::string_view name = players_.PlayerNames[p];
            // An empty name is found at position 1 of every line; Begin marks it.
            if (name.empty()) {
                empty_name_ = static_cast<std::uint8_t>(p);
            } else {
                patterns.push_back({name, static_cast<std::uint8_t>(p)});
            }
        }
        for (std::size_t s = 0; s < SuicidePhrases.size(); ++s) {
            patterns.push_back({SuicidePhrases[s], static_cast<std::uint8_t>(kFirstSuicide + s)});
        }
        return patterns;
    }

    // Zeroes the counters of every slot that may be used.
    void Reset() {
        for (std::size_t p = 1; p < kPlayerSlots; ++p) {
            counts_.Frags[p] = 0;
            counts_.Suicides[p] = 0;
            counts_.FragVictims[p].assign(1, 0);
            next_victim_[p] = 1;
        }
        counts_.LineVictim = 0;
        counts_.LineKiller = 0;
        counted_ = false;
    }

    // Trims the frag records to the frags counted; until then they hold room for more.
    void Finish() {
        for (std::size_t p = 1; p < kPlayerSlots; ++p)
            counts_.FragVictims[p].resize(next_victim_[p]);
    }

    void Begin(std::size_t start) {
        start_ = start;
        found_ = 0;
        if (empty_name_ != 0) {
            found_ = 1u << empty_name_;
            first_[empty_name_] = start;
        }
    }
    void Match(std::uint8_t id, std::size_t at) {
        // A name may begin with the LF that ReadLine drops; there it is not in the line.
        if (at < start_) return;
        const std::uint32_t bit = 1u << id;
        if ((found_ & bit) == 0) {
            found_ |= bit;
            first_[id] = at;
        }
    }
    // What the line means, by the names and phrases matched since Begin.
    LineAction Classify() const {
        // The lowest-numbered name in the line, then the next lowest-numbered other one.
        const std::uint32_t names = found_ & kPlayers;
        const std::uint32_t rest = names & (names - 1);
        auto victim = static_cast<PlayerNumber>(names != 0 ? std::countr_zero(names) : 0);
        auto killer = static_cast<PlayerNumber>(rest != 0 ? std::countr_zero(rest) : 0);
        if ((found_ & ~kPlayers) != 0) {
            return {victim != 0 ? LineAction::Suicide : LineAction::Unlisted, victim, killer};
        }
        // Obituaries name the victim first; positions count from 1, 0 when absent.
        const std::size_t posA = victim != 0 ? first_[victim] - start_ + 1 : 0;
        const std::size_t posB = killer != 0 ? first_[killer] - start_ + 1 : 0;
        if (posA > posB) std::swap(victim, killer);
        return {victim != 0 && killer != 0 ? LineAction::Frag : LineAction::Nothing, victim,
                killer};
    }

    // Counts a line. False when it is a suicide of nobody listed. Kinds of lines follow each
    // other at random, so the counting is done without branching on them: a line that is no
    // frag counts nothing into row 0, which is no player's.
    bool Apply(const LineAction& action) {
        counted_ = true;
        counts_.LineVictim = action.victim;
        counts_.LineKiller = action.killer;
        if (action.kind == LineAction::Unlisted) return false;
        const bool frag = action.kind == LineAction::Frag;
        const bool suicide = action.kind == LineAction::Suicide;
        const std::size_t row = action.killer * std::size_t{frag};
        std::vector<PlayerNumber>& victims = *rows_[row];
        if (next_victim_[row] == victims.size()) MakeRoom(victims);
        victims[next_victim_[row]] = action.victim;
        next_victim_[row] += frag;
        counts_.Frags[row] += frag;
        counts_.Suicides[action.victim * std::size_t{suicide}] += suicide;
        return true;
    }

    // Whether any line was counted since Reset.
    bool counted() const { return counted_; }

  private:
    static void MakeRoom(std::vector<PlayerNumber>& victims) {
        victims.resize(std::max<std::size_t>(64, 2 * victims.size()));
    }

    const MatchRecord& players_;
    MatchRecord& counts_;
    // The frag record of each player, and row 0, which takes and drops what is not a frag.
    std::vector<PlayerNumber> no_frags_ = std::vector<PlayerNumber>(1);
    std::array<std::vector<PlayerNumber>*, kPlayerSlots> rows_;
    // Where the next frag of each player goes in its row.
    std::array<std::size_t, kPlayerSlots> next_victim_{};
    std::uint8_t empty_name_ = 0;
    std::size_t start_ = 0;
    std::uint32_t found_ = 0;
    std::array<std::size_t, 32> first_{};
    bool counted_ = false;
};

// The one pass over the whole log: discovery, and with it the tally of every line with the
// players found so far. Each new player makes the tally start over from the next line; the
// lines up to there are counted again afterwards (CountAgain), once all players are known.
// A log whose players all appear early is thus read once.
class FirstPass {
  public:
    FirstPass(MatchRecord& record, MatchRecord& later)
        : record_(record), discovery_(record), tally_(record, later) {
        tally_.Reset();
    }

    std::vector<Pattern> Patterns() {
        std::vector<Pattern> patterns = tally_.Patterns();
        for (std::size_t i = 0; i < PresencePhrases.size(); ++i) {
            patterns.push_back({PresencePhrases[i], static_cast<std::uint8_t>(kFirstPhrase + i)});
        }
        return patterns;
    }

    void Begin(const char* text, std::size_t start) {
        discovery_.Begin(text, start);
        tally_.Begin(start);
    }
    void Match(std::uint8_t id, std::size_t at) {
        if (id >= kFirstPhrase) {
            discovery_.Match(static_cast<std::uint8_t>(id - kFirstPhrase), at);
        } else {
            tally_.Match(id, at);
        }
    }
    Next End(std::uint64_t after, LineAction& action) {
        const int known = record_.PlayerCount;
        if (!discovery_.End()) return Next::Stop;
        if (record_.PlayerCount != known) {
            count_again_ = after;
            tally_.Reset();
            unlisted_ = false;
            return Next::NewPatterns;
        }
        action = tally_.Classify();
        return Repeat(action);
    }
    // A line seen before adds no player: its name, if any, is known by now.
    Next Repeat(const LineAction& action) {
        // A suicide of nobody listed stops the tally only if no player comes later.
        if (!unlisted_ && !tally_.Apply(action)) unlisted_ = true;
        return Next::Go;
    }
    bool Empty() { return discovery_.Empty(); }

    RunEnd end() const { return discovery_.end(); }
    // Where the lines end that were counted with fewer than all players.
    std::uint64_t count_again() const { return count_again_; }
    bool unlisted() const { return unlisted_; }
    bool counted_later_lines() const { return tally_.counted(); }
    void Finish() { tally_.Finish(); }

  private:
    static constexpr std::uint8_t kFirstPhrase = 32;
    MatchRecord& record_;
    Discovery discovery_;
    Tally tally_;
    std::uint64_t count_again_ = 0;
    bool unlisted_ = false;
};

// The tally alone, over the lines that the first pass counted with too few players.
class CountAgain {
  public:
    explicit CountAgain(MatchRecord& record) : tally_(record, record) {}

    std::vector<Pattern> Patterns() { return tally_.Patterns(); }
    void Begin(const char*, std::size_t start) { tally_.Begin(start); }
    void Match(std::uint8_t id, std::size_t at) { tally_.Match(id, at); }
    Next End(std::uint64_t, LineAction& action) {
        action = tally_.Classify();
        return Repeat(action);
    }
    Next Repeat(const LineAction& action) { return tally_.Apply(action) ? Next::Go : Next::Stop; }
    // Discovery stops at an empty line, so this pass meets one only if the text changed.
    bool Empty() {
        changed_ = true;
        return false;
    }

    bool changed() const { return changed_; }
    void Finish() { tally_.Finish(); }

  private:
    Tally tally_;
    bool changed_ = false;
};

// What a run reads from, and the buffer that its reading on this thread shares.
struct Reading {
    TextSource& source;
    const RunOptions& options;
    LineEnds ends;
    std::vector<char>& buffer;
};

// Streams what the reader reads through a walker. False when the pass stopped.
template <class Pass>
bool Stream(ChunkReader& reader, LineWalker<Pass>& walker) {
    Region region;
    while (reader.Next(region)) {
        if (!walker.Walk(region)) return false;
    }
    return true;
}

constexpr std::uint64_t kNoSplit = 0;

// Where a long log is cut in two: at the first line start from the chosen share of its
// expected size on. kNoSplit for a short log, or where no line starts near there.
std::uint64_t SplitPoint(const Reading& reading, bool& ok) {
    const std::uint64_t size = reading.source.ExpectedSize();
    if (size == UINT64_MAX || size < reading.options.split_from || size < 2) return kNoSplit;
    const unsigned share = std::min(reading.options.split_share, 1000u);
    const std::uint64_t from = size / 1000 * share + size % 1000 * share / 1000;
    std::vector<char>& buffer = reading.buffer;
    const auto look = static_cast<std::size_t>(std::min<std::uint64_t>(size, 64 * 1024));
    if (buffer.size() < look) buffer.resize(look);
    std::size_t got = 0;
    ok = reading.source.ReadAt(from, buffer.data(), look, got);
    if (!ok) return kNoSplit;
    const void* terminator = std::memchr(buffer.data(), Terminator(reading.ends), got);
    if (terminator == nullptr) return kNoSplit;
    const std::uint64_t split =
        from + static_cast<std::uint64_t>(static_cast<const char*>(terminator) - buffer.data()) + 1;
    return split < size ? split : kNoSplit;
}

// Numbers the lines of a long log's later part (NumberedLines) on a thread of its own, or, where
// there is none, at once on this one.
class LaterPart {
  public:
    LaterPart(TextSource& source, const RunOptions& options, LineEnds ends, std::uint64_t start)
        : limits_(LimitsFor(options, source.ExpectedSize() - start)) {
        auto number = [this, &source, chunk = options.chunk, ends, start] {
            lines_.Number(source, chunk, ends, start, kNoLimit, limits_, cancel_);
        };
        if (options.parallel) {
            try {
                thread_ = std::thread(number);
                return;
            } catch (const std::system_error&) {
                // No thread to be had: numbering on this one is slower, but no less right.
            }
        }
        number();
    }
    LaterPart(const LaterPart&) = delete;
    LaterPart& operator=(const LaterPart&) = delete;
    ~LaterPart() {
        cancel_ = true;
        Wait();
    }

    const NumberedLines& Wait() {
        if (thread_.joinable()) thread_.join();
        return lines_;
    }

  private:
    // Two bytes for each line, and at most one line in eight bytes: memory stays within a
    // quarter of the text. Where lines are shorter, numbering stops and the pass reads on.
    static NumberingLimits LimitsFor(const RunOptions& options, std::uint64_t bytes) {
        NumberingLimits limits = options.limits;
        limits.lines = std::min(limits.lines, bytes / 8 + 1024);
        return limits;
    }

    NumberingLimits limits_;
    NumberedLines lines_;
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};

// Reads the lines from start up to end (where a line starts, or kNoLimit) and takes the pass
// through them. False when the pass stopped.
bool Read(const Reading& reading, LineWalker<FirstPass>& walker, std::uint64_t start,
          std::uint64_t end, bool& ok) {
    if (start == end) return true;
    ChunkReader reader(reading.source, reading.buffer, reading.options.chunk,
                       Terminator(reading.ends), start, end, end != kNoLimit);
    const bool going = Stream(reader, walker);
    ok = reader.ok();
    return going;
}

// The first pass over the whole log. Lines are numbered first (NumberedLines) and the pass
// goes through the numbers, looking at each distinct line once; it reads and looks at the lines
// themselves only where numbering stopped. A long log is cut in two, and a second thread
// numbers the later part while this one works on the first. False when the pass stopped; ok
// false when the source failed.
bool RunFirstPass(const Reading& reading, FirstPass& first, bool& ok) {
    const RunOptions& options = reading.options;
    LineWalker<FirstPass> walker(reading.ends, options.kernel, first);
    const std::uint64_t split = SplitPoint(reading, ok);
    if (!ok) return true;
    std::optional<LaterPart> later;
    if (split != kNoSplit) later.emplace(reading.source, options, reading.ends, split);
    const std::uint64_t first_end = split != kNoSplit ? split : kNoLimit;

    std::uint64_t numbered_to = 0;
    {
        NumberedLines numbered;
        const bool going = numbered.NumberRegions(
            reading.source, reading.buffer, options.chunk, reading.ends, 0, first_end,
            options.limits, [&walker](const NumberedLines& lines) { return walker.Replay(lines); });
        if (!going) return false;
        ok = numbered.ok();
        if (!ok) return true;
        numbered_to = numbered.stop();
    }
    const bool going = Read(reading, walker, numbered_to, first_end, ok);
    if (!going || !ok || !later) return going;

    const NumberedLines& numbered = later->Wait();
    ok = numbered.ok();
    if (!ok) return true;
    walker.ForgetNumbers();
    if (!walker.Replay(numbered)) return false;
    return Read(reading, walker, numbered.stop(), kNoLimit, ok);
}

// Adds the counts of the later lines after those of the earlier ones. The later lines are
// usually nearly all of them, so their frag records are kept, with the earlier ones put first.
void Append(MatchRecord& record, MatchRecord& later) {
    for (std::size_t p = 1; p <= static_cast<std::size_t>(record.PlayerCount); ++p) {
        record.Frags[p] += later.Frags[p];
        record.Suicides[p] += later.Suicides[p];
        std::vector<PlayerNumber>& victims = record.FragVictims[p];
        std::vector<PlayerNumber>& more = later.FragVictims[p];
        more.insert(more.begin() + 1, victims.begin() + 1, victims.end());
        victims.swap(more);
    }
    record.LineVictim = later.LineVictim;
    record.LineKiller = later.LineKiller;
}

}  // namespace

RunEnd RunAnalysis(TextSource& source, MatchRecord& record, const RunOptions& requested) {
    // A short log needs no more buffer than its own length (plus the byte after it).
    RunOptions options = requested;
    if (const std::uint64_t expected = source.ExpectedSize(); expected < requested.chunk) {
        options.chunk = static_cast<std::size_t>(expected) + 1;
    }
    record.MaxPlayers = kPlayerLimit;
    record.PlayerCount = 0;

    bool ok = true;
    std::vector<char> buffer;
    const LineEnds ends = HasCarriageReturn(source, buffer, options.chunk, ok)
                              ? LineEnds::CarriageReturn
                              : LineEnds::LineFeedOnly;
    if (!ok) return RunEnd::SourceTrouble;

    MatchRecord later;
    FirstPass first(record, later);
    if (!RunFirstPass({source, options, ends, buffer}, first, ok)) {
        return ok ? first.end() : RunEnd::SourceTrouble;
    }
    if (!ok) return RunEnd::SourceTrouble;
    if (record.PlayerCount == 0) return RunEnd::NoPlayers;

    ResetTally(record);
    CountAgain again(record);
    const std::uint64_t limit = first.count_again();
    ChunkReader reader(source, buffer, options.chunk, Terminator(ends), 0, limit);
    LineWalker<CountAgain> walker(ends, options.kernel, again);
    const bool going = Stream(reader, walker);
    again.Finish();
    if (!going) {
        return reader.ok() && !again.changed() ? RunEnd::UnlistedPlayer : RunEnd::SourceTrouble;
    }
    if (!reader.ok() || reader.total() != limit) return RunEnd::SourceTrouble;
    first.Finish();
    if (first.counted_later_lines()) Append(record, later);
    return first.unlisted() ? RunEnd::UnlistedPlayer : RunEnd::Table;
}

void ShowRunEnd(RunEnd end, const MatchRecord& record, MessageSink& messages) {
    switch (end) {
        case RunEnd::NotALog:
            messages.ShowMessage("It's NOT Kingpin log file or file is corrupted!",
                                 "Info:", MessageIcon::Information);
            break;
        case RunEnd::TooManyPlayers:
            messages.ShowMessage(
                "Too many players in log. Max. is " + std::to_string(record.MaxPlayers) + "!",
                "Info:", MessageIcon::Information);
            break;
        case RunEnd::NoPlayers:
            messages.ShowMessage("No players found!", "Info:", MessageIcon::Information);
            break;
        case RunEnd::UnlistedPlayer:
            messages.ShowMessage(UnlistedPlayerMessage(), kAppTitle, MessageIcon::None);
            break;
        case RunEnd::Table:
        case RunEnd::SourceTrouble:
            break;
    }
}

}  // namespace ostrel
