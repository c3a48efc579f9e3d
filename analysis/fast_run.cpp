#include "analysis/fast_run.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "analysis/app_info.h"
#include "analysis/classify.h"
#include "analysis/discovery.h"
#include "analysis/log_reader.h"
#include "analysis/tally.h"

namespace ostrel {

bool MemorySource::ReadAt(std::uint64_t offset, char* to, std::size_t size, std::size_t& got) {
    got = 0;
    if (offset < text_.size()) {
        got = std::min<std::size_t>(size, text_.size() - static_cast<std::size_t>(offset));
        std::memcpy(to, text_.data() + offset, got);
    }
    return true;
}

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

// Whether the source holds any CR; reads only up to the first one.
bool HasCarriageReturn(TextSource& source, std::size_t chunk, bool& ok) {
    std::vector<char> buffer(chunk);
    std::uint64_t offset = 0;
    for (;;) {
        std::size_t got = 0;
        ok = source.ReadAt(offset, buffer.data(), buffer.size(), got);
        if (!ok || got == 0) return false;
        if (std::memchr(buffer.data(), kCR, got) != nullptr) return true;
        offset += got;
    }
}

// A stretch of whole lines in the buffer: it starts where a line starts and ends just after a
// terminator, or at the end of the text (final).
struct Region {
    const char* text = nullptr;
    std::size_t end = 0;
    // Bytes readable from text on: the region and what has been read beyond it.
    std::size_t readable = 0;
    std::uint64_t offset = 0;  // of text[0] in the log
    bool final = false;
};

// Reads the source chunk by chunk and hands out regions of whole lines. A line that does not fit
// stays in the buffer and the buffer grows until it does. The region ends one byte short of
// what was read, so that the byte after each terminator is known.
class ChunkReader {
  public:
    ChunkReader(TextSource& source, std::size_t chunk, char terminator, std::uint64_t limit)
        : source_(source), terminator_(terminator), limit_(limit), capacity_(chunk) {
        buffer_.resize(capacity_ + kPadding);
    }

    bool Next(Region& region) {
        if (finished_) return false;
        Drop(consumed_);
        for (;;) {
            Fill();
            if (!ok_) return false;
            if (at_end_) {
                finished_ = true;
                region = {buffer_.data(), have_, have_, offset_, true};
                return true;
            }
            const void* last =
                have_ > 1 ? memrchr(buffer_.data(), terminator_, have_ - 1) : nullptr;
            if (last != nullptr) {
                consumed_ =
                    static_cast<std::size_t>(static_cast<const char*>(last) - buffer_.data()) + 1;
                region = {buffer_.data(), consumed_, have_, offset_, false};
                return true;
            }
            capacity_ *= 2;
            buffer_.resize(capacity_ + kPadding);
        }
    }

    bool ok() const { return ok_; }
    std::uint64_t total() const { return offset_ + have_; }

  private:
    // The filter reads past a block's end; this much of the buffer is always readable.
    static constexpr std::size_t kPadding = PatternFilter::kBlock + PatternFilter::kReadPast + 16;

    void Drop(std::size_t bytes) {
        if (bytes == 0) return;
        std::memmove(buffer_.data(), buffer_.data() + bytes, have_ - bytes);
        have_ -= bytes;
        offset_ += bytes;
        consumed_ = 0;
    }

    void Fill() {
        while (have_ < capacity_ && !at_end_) {
            const std::uint64_t next = offset_ + have_;
            const std::size_t room =
                static_cast<std::size_t>(std::min<std::uint64_t>(capacity_ - have_, limit_ - next));
            std::size_t got = 0;
            if (room > 0 && !source_.ReadAt(next, buffer_.data() + have_, room, got)) {
                ok_ = false;
                return;
            }
            have_ += got;
            at_end_ = got == 0;
        }
    }

    TextSource& source_;
    char terminator_;
    std::uint64_t limit_;
    std::size_t capacity_;
    std::vector<char> buffer_;
    std::size_t have_ = 0;
    std::size_t consumed_ = 0;
    std::uint64_t offset_ = 0;
    bool at_end_ = false;
    bool finished_ = false;
    bool ok_ = true;
};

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

// Bit i set when block[i] is the terminator, for the 64 bytes at block (readable).
inline std::uint64_t TerminatorMask(const char* block, char terminator) {
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(terminator);
    std::uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        const auto bits =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        mask |= std::uint64_t{bits} << (16 * part);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < 64; ++i) mask |= std::uint64_t{block[i] == terminator} << i;
    return mask;
#endif
}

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

// Remembers the action of lines seen before, keyed by their exact bytes. Game logs repeat the
// same obituaries over and over, so most lines are found here. Where lines hardly repeat, it
// switches itself off after a while and costs nothing more. Its memory is taken only once a
// log has more lines than a short one, so that a small log pays nothing for it.
class LineCache {
  public:
    // The length and the first and last sixteen bytes tell lines apart well enough, at a cost
    // that does not grow with the line; Find compares the whole line. Eight bytes are readable
    // past every line.
    static std::uint64_t Hash(const char* line, std::size_t length) {
        std::uint64_t hash = length * 0x9E3779B97F4A7C15ULL;
        hash ^= (Word(line) & TailMask(length)) * 0xC2B2AE3D27D4EB4FULL;
        if (length > 8) hash ^= (Word(line + 8) & TailMask(length - 8)) * 0x165667B19E3779F9ULL;
        if (length > 16) {
            const char* tail = line + length - 16;
            hash ^= Word(tail) * 0xD6E8FEB86659FD93ULL;
            hash ^= Word(tail + 8) * 0xFF51AFD7ED558CCDULL;
        }
        hash = (hash ^ (hash >> 29)) * 0xBF58476D1CE4E5B9ULL;
        return hash ^ (hash >> 32);
    }

    bool enabled() const { return enabled_; }

    // Lets the slots of a line come into the processor's cache while other work goes on.
    void Prefetch(std::uint64_t hash) const {
        if (slots_ == nullptr) return;
        const Slot* set = &slots_[Set(hash)];
        __builtin_prefetch(set);
        __builtin_prefetch(set + 1);
    }

    const LineAction* Find(const char* line, std::size_t length, std::uint64_t hash) {
        if (++lookups_ == kTrial && hits_ < kTrial / 4) enabled_ = false;
        if (slots_ == nullptr) return nullptr;
        const Slot* set = &slots_[Set(hash)];
        for (const Slot* slot = set; slot != set + kWays; ++slot) {
            if (slot->hash == hash && slot->length == length && slot->generation == generation_ &&
                Same(line, slot->bytes, length)) {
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
    static constexpr std::uint64_t kShortLog = 1 << 10;

    static std::size_t Set(std::uint64_t hash) {
        return static_cast<std::size_t>(hash >> (64 - kSetBits)) * kWays;
    }
    static std::uint64_t Word(const char* at) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    static std::uint64_t TailMask(std::size_t bytes) {
        return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
    }
    // Word by word, with the last word cut to the line; both sides have readable words.
    static bool Same(const char* line, const char* kept, std::size_t length) {
        std::uint64_t differ = 0;
        std::size_t at = 0;
        for (; at + 8 <= length; at += 8) differ |= Word(line + at) ^ Word(kept + at);
        if (at < length) differ |= (Word(line + at) ^ Word(kept + at)) & TailMask(length - at);
        return differ == 0;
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

// Cuts regions into lines exactly as ReadLine does and hands a pass each line: either the
// exact occurrences of its patterns between Begin(text, start) and End(offset after the line,
// action), or, for a line seen before, Repeat(action). Pass also provides Patterns() and
// Empty().
template <class Pass>
class LineWalker {
  public:
    LineWalker(LineEnds ends, FilterKernel kernel, Pass& pass)
        : crlf_(ends == LineEnds::CarriageReturn), kernel_(kernel), pass_(pass) {
        TakePatterns();
    }

    // False when the pass stopped.
    bool Walk(const Region& region) {
        region_ = region;
        Span line;
        Found found = Locate(0, line);
        // One line ahead: while the cache slot of a line is on its way, the next line is cut.
        while (found == Found::Line) {
            if (cache_.enabled()) {
                line.hash = LineCache::Hash(region.text + line.text, line.end - line.text);
                cache_.Prefetch(line.hash);
            }
            Span next;
            const Found next_found = line.ended ? Locate(line.end + 1, next) : Found::Nothing;
            const Next after = Take(line, region.offset + std::min(line.end + 1, region.end));
            if (after == Next::Stop) return false;
            if (after == Next::NewPatterns) TakePatterns();
            line = next;
            found = next_found;
        }
        return found == Found::EmptyLine ? pass_.Empty() : true;
    }

  private:
    void TakePatterns() {
        table_.emplace(pass_.Patterns());
        std::vector<std::string_view> texts;
        for (const Pattern& pattern : table_->patterns()) texts.push_back(pattern.text);
        filter_.emplace(texts, crlf_ ? kCR : kLF, kernel_);
        cache_.Clear();
    }

    // Whether a line starts at start, by ReadLine's rule that the last byte of the text never
    // begins a line (in the CR LF form of an LF log, a line begins at the LF before it).
    bool LineExists(std::size_t start) const {
        if (!region_.final) return true;
        const std::uint64_t at = region_.offset + start;
        const std::uint64_t size = region_.offset + region_.end;
        if (crlf_) return at + 1 < size;
        if (at == 0) return size >= 2 || (size == 1 && region_.text[0] == kLF);
        return at < size;
    }

    // A line of the region: its text without the dropped LF, up to its terminator.
    struct Span {
        std::size_t text = 0;
        std::size_t end = 0;
        bool ended = false;  // by a terminator, not by the end of the text
        std::uint64_t hash = 0;
    };
    enum class Found { Nothing, EmptyLine, Line };

    // Finds the line that starts at start, if the region holds one.
    Found Locate(std::size_t start, Span& span) const {
        if (start >= region_.end && !region_.final) return Found::Nothing;
        if (!LineExists(start)) return Found::Nothing;
        const char first = region_.text[start];
        const bool empty = crlf_ ? first == kCR : region_.offset + start == 0 && first == kLF;
        if (empty) return Found::EmptyLine;
        // ReadLine drops the LF that follows the previous line's CR.
        span.text = start + (crlf_ && first == kLF ? 1 : 0);
        span.end = FindTerminator(span.text);
        span.ended = span.end < region_.end;
        return Found::Line;
    }

    // The first terminator at or after from, or the region's end. Lines are short, so a look at
    // the next 64 bytes usually finds it; a call to memchr would cost more than the search.
    std::size_t FindTerminator(std::size_t from) const {
        for (std::size_t block = from; block < region_.end; block += 64) {
            std::uint64_t ends = TerminatorMask(region_.text + block, crlf_ ? kCR : kLF);
            if (const std::size_t left = region_.end - block; left < 64) {
                ends &= (std::uint64_t{1} << left) - 1;
            }
            if (ends != 0) return block + static_cast<std::size_t>(std::countr_zero(ends));
        }
        return region_.end;
    }

    Next Take(const Span& span, std::uint64_t after) {
        const std::size_t start = span.text;
        const std::size_t end = span.end;
        const char* line = region_.text + start;
        const std::size_t length = end - start;
        const bool cached = cache_.enabled();
        if (cached) {
            if (const LineAction* action = cache_.Find(line, length, span.hash)) {
                return pass_.Repeat(*action);
            }
        }
        pass_.Begin(region_.text, start);
        BlockHits hits;
        for (std::size_t block = start; block < end; block += PatternFilter::kBlock) {
            filter_->Scan(region_.text + block, hits);
            std::uint64_t starts = hits.starts;
            if (const std::size_t left = end - block; left < PatternFilter::kBlock) {
                starts &= (std::uint64_t{1} << left) - 1;
            }
            for (; starts != 0; starts &= starts - 1) {
                const std::size_t at = block + static_cast<std::size_t>(std::countr_zero(starts));
                table_->Confirm(region_.text, at, end,
                                [this, at](std::uint8_t id) { pass_.Match(id, at); });
            }
        }
        LineAction action;
        const Next next = pass_.End(after, action);
        if (next == Next::Go && cached) cache_.Insert(line, length, span.hash, action);
        return next;
    }

    bool crlf_;
    FilterKernel kernel_;
    Pass& pass_;
    std::optional<PatternTable> table_;
    std::optional<PatternFilter> filter_;
    LineCache cache_;
    Region region_;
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

    Tally(const MatchRecord& players, MatchRecord& counts) : players_(players), counts_(counts) {}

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
        }
        counts_.LineVictim = 0;
        counts_.LineKiller = 0;
        lines_ = 0;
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

    // Counts a line. False when it is a suicide of nobody listed.
    bool Apply(const LineAction& action) {
        ++lines_;
        counts_.LineVictim = action.victim;
        counts_.LineKiller = action.killer;
        switch (action.kind) {
            case LineAction::Frag:
                ++counts_.Frags[action.killer];
                counts_.FragVictims[action.killer].push_back(action.victim);
                return true;
            case LineAction::Suicide:
                ++counts_.Suicides[action.victim];
                return true;
            case LineAction::Unlisted:
                return false;
            case LineAction::Nothing:
                return true;
        }
        return true;
    }

    std::uint64_t lines() const { return lines_; }

  private:
    const MatchRecord& players_;
    MatchRecord& counts_;
    std::uint8_t empty_name_ = 0;
    std::size_t start_ = 0;
    std::uint32_t found_ = 0;
    std::array<std::size_t, 32> first_{};
    std::uint64_t lines_ = 0;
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
    std::uint64_t later_lines() const { return tally_.lines(); }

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

  private:
    Tally tally_;
    bool changed_ = false;
};

// Streams the source, up to limit bytes, through a pass. Sets read to the bytes read; false
// when the pass stopped.
template <class Pass>
bool Stream(TextSource& source, const RunOptions& options, LineEnds ends, std::uint64_t limit,
            Pass& pass, std::uint64_t& read, bool& ok) {
    ChunkReader reader(source, options.chunk, ends == LineEnds::CarriageReturn ? kCR : kLF, limit);
    LineWalker<Pass> walker(ends, options.kernel, pass);
    Region region;
    bool going = true;
    while (going && reader.Next(region)) going = walker.Walk(region);
    ok = reader.ok();
    read = reader.total();
    return going;
}

// Adds the counts of the later lines after those of the earlier ones.
void Append(MatchRecord& record, const MatchRecord& later) {
    for (std::size_t p = 1; p <= static_cast<std::size_t>(record.PlayerCount); ++p) {
        record.Frags[p] += later.Frags[p];
        record.Suicides[p] += later.Suicides[p];
        const std::vector<PlayerNumber>& victims = later.FragVictims[p];
        record.FragVictims[p].insert(record.FragVictims[p].end(), victims.begin() + 1,
                                     victims.end());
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
    const LineEnds ends = HasCarriageReturn(source, options.chunk, ok) ? LineEnds::CarriageReturn
                                                                       : LineEnds::LineFeedOnly;
    if (!ok) return RunEnd::SourceTrouble;

    MatchRecord later;
    FirstPass first(record, later);
    std::uint64_t read = 0;
    if (!Stream(source, options, ends, kNoLimit, first, read, ok)) {
        return ok ? first.end() : RunEnd::SourceTrouble;
    }
    if (!ok) return RunEnd::SourceTrouble;
    if (record.PlayerCount == 0) return RunEnd::NoPlayers;

    ResetTally(record);
    CountAgain again(record);
    const std::uint64_t limit = first.count_again();
    if (!Stream(source, options, ends, limit, again, read, ok)) {
        return ok && !again.changed() ? RunEnd::UnlistedPlayer : RunEnd::SourceTrouble;
    }
    if (!ok || read != limit) return RunEnd::SourceTrouble;
    if (first.later_lines() > 0) Append(record, later);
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
