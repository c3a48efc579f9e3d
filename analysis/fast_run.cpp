#include "analysis/fast_run.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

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

// Cuts regions into lines exactly as ReadLine does and hands each pass the lines' starts, the
// exact occurrences of its patterns, and the lines' ends. Pass provides Begin(text start),
// Match(id, position), End() and Empty(); End and Empty return false to stop.
template <class Pass>
class LineWalker {
  public:
    LineWalker(const std::vector<Pattern>& patterns, LineEnds ends, FilterKernel kernel, Pass& pass)
        : patterns_(patterns),
          probes_(Probes(patterns)),
          filter_(Texts(patterns), ends == LineEnds::CarriageReturn ? kCR : kLF, kernel),
          crlf_(ends == LineEnds::CarriageReturn),
          pass_(pass) {}

    // False when the pass stopped.
    bool Walk(const Region& region) {
        region_ = region;
        if (!BeginLine(0)) return false;
        BlockHits hits;
        for (std::size_t block = 0; block < region.end; block += PatternFilter::kBlock) {
            filter_.Scan(region.text + block, hits);
            std::uint64_t ends = hits.ends;
            std::uint64_t events = hits.starts | ends;
            if (const std::size_t left = region.end - block; left < PatternFilter::kBlock) {
                const std::uint64_t inside = (std::uint64_t{1} << left) - 1;
                events &= inside;
                ends &= inside;
            }
            while (events != 0) {
                const auto bit = static_cast<unsigned>(std::countr_zero(events));
                events &= events - 1;
                const std::size_t at = block + bit;
                if ((ends >> bit) & 1u) {
                    if (open_ && !pass_.End()) return false;
                    open_ = false;
                    if ((at + 1 < region.end || region.final) && !BeginLine(at + 1)) return false;
                } else if (open_) {
                    Verify(at, hits.buckets[bit]);
                }
            }
        }
        if (region.final && open_) {
            open_ = false;
            return pass_.End();
        }
        return true;
    }

  private:
    static std::vector<std::string_view> Texts(const std::vector<Pattern>& patterns) {
        std::vector<std::string_view> texts;
        for (const Pattern& pattern : patterns) texts.push_back(pattern.text);
        return texts;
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

    bool BeginLine(std::size_t start) {
        if (!LineExists(start)) return true;
        const char first = region_.text[start];
        const bool empty = crlf_ ? first == kCR : region_.offset + start == 0 && first == kLF;
        if (empty) return pass_.Empty();
        open_ = true;
        // ReadLine drops the LF that follows the previous line's CR.
        pass_.Begin(region_.text, start + (crlf_ && first == kLF ? 1 : 0));
        return true;
    }

    void Verify(std::size_t at, std::uint8_t buckets) {
        // The buffer's padding makes eight bytes readable at every position of a region.
        std::uint64_t head = 0;
        std::memcpy(&head, region_.text + at, sizeof head);
        while (buckets != 0) {
            const auto bucket = static_cast<std::size_t>(std::countr_zero(buckets));
            buckets = static_cast<std::uint8_t>(buckets & (buckets - 1));
            for (const std::uint8_t index : filter_.Bucket(bucket)) {
                const Probe& probe = probes_[index];
                if ((head & probe.mask) != probe.head) continue;
                const std::string_view text = patterns_[index].text;
                if (at + text.size() <= region_.readable &&
                    (text.size() <= sizeof head ||
                     std::memcmp(region_.text + at + sizeof head, text.data() + sizeof head,
                                 text.size() - sizeof head) == 0)) {
                    pass_.Match(patterns_[index].id, at);
                }
            }
        }
    }

    // The first (up to) eight bytes of a pattern, to compare with one load.
    struct Probe {
        std::uint64_t head = 0;
        std::uint64_t mask = 0;
    };
    static std::vector<Probe> Probes(const std::vector<Pattern>& patterns) {
        std::vector<Probe> probes;
        for (const Pattern& pattern : patterns) {
            Probe probe;
            const std::size_t length = std::min(pattern.text.size(), sizeof probe.head);
            std::memcpy(&probe.head, pattern.text.data(), length);
            std::memset(&probe.mask, 0xff, length);
            probes.push_back(probe);
        }
        return probes;
    }

    const std::vector<Pattern>& patterns_;
    std::vector<Probe> probes_;
    PatternFilter filter_;
    bool crlf_;
    Pass& pass_;
    Region region_;
    bool open_ = false;
};

// The first pass, as DiscoverLine: the first presence phrase in table order that occurs in a
// line, at its first occurrence, decides where the name ends.
class Discovery {
  public:
    explicit Discovery(MatchRecord& record) : record_(record) {}

    static std::vector<Pattern> Patterns() {
        std::vector<Pattern> patterns;
        for (std::size_t i = 0; i < PresencePhrases.size(); ++i) {
            patterns.push_back({PresencePhrases[i], static_cast<std::uint8_t>(i)});
        }
        return patterns;
    }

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

// The second pass, as TallyLine with ClassifyLine: per line, which players' names and which
// suicide phrases occur, and where each name occurs first.
class Tally {
  public:
    explicit Tally(MatchRecord& record) : record_(record) {}

    // Player p has id p; suicide phrases follow the highest player number.
    static constexpr std::uint8_t kFirstSuicide = kPlayerSlots;
    static constexpr std::uint32_t kPlayers = ((1u << kPlayerSlots) - 1) & ~1u;

    std::vector<Pattern> Patterns() {
        std::vector<Pattern> patterns;
        for (std::size_t p = 1; p <= static_cast<std::size_t>(record_.PlayerCount); ++p) {
            const std::string_view name = record_.PlayerNames[p];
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

    void Begin(const char*, std::size_t start) {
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
    bool End() {
        // The lowest-numbered name in the line, then the next lowest-numbered other one.
        const std::uint32_t names = found_ & kPlayers;
        const std::uint32_t rest = names & (names - 1);
        auto victim = static_cast<PlayerNumber>(names != 0 ? std::countr_zero(names) : 0);
        auto killer = static_cast<PlayerNumber>(rest != 0 ? std::countr_zero(rest) : 0);
        if ((found_ & ~kPlayers) != 0) {
            record_.LineVictim = victim;
            record_.LineKiller = killer;
            if (victim == 0) {
                end_ = RunEnd::UnlistedPlayer;
                return false;
            }
            ++record_.Suicides[victim];
            return true;
        }
        // Obituaries name the victim first; positions count from 1, 0 when absent.
        const std::size_t posA = victim != 0 ? first_[victim] - start_ + 1 : 0;
        const std::size_t posB = killer != 0 ? first_[killer] - start_ + 1 : 0;
        if (posA > posB) std::swap(victim, killer);
        record_.LineVictim = victim;
        record_.LineKiller = killer;
        if (victim != 0 && killer != 0) {
            ++record_.Frags[killer];
            record_.FragVictims[killer].push_back(victim);
        }
        return true;
    }
    // Discovery stops at an empty line, so the second pass can only meet one if the text
    // changed in between.
    bool Empty() {
        end_ = RunEnd::SourceTrouble;
        return false;
    }

    RunEnd end() const { return end_; }

  private:
    MatchRecord& record_;
    std::uint8_t empty_name_ = 0;
    std::size_t start_ = 0;
    std::uint32_t found_ = 0;
    std::array<std::size_t, 32> first_{};
    RunEnd end_ = RunEnd::Table;
};

template <class Pass>
RunEnd Walk(TextSource& source, const RunOptions& options, LineEnds ends, std::uint64_t limit,
            const std::vector<Pattern>& patterns, Pass& pass, std::uint64_t& total) {
    ChunkReader reader(source, options.chunk, ends == LineEnds::CarriageReturn ? kCR : kLF, limit);
    LineWalker<Pass> walker(patterns, ends, options.kernel, pass);
    Region region;
    while (reader.Next(region)) {
        if (!walker.Walk(region)) return pass.end();
    }
    if (!reader.ok()) return RunEnd::SourceTrouble;
    total = reader.total();
    return RunEnd::Table;
}

}  // namespace

RunEnd RunAnalysis(TextSource& source, MatchRecord& record, const RunOptions& options) {
    record.MaxPlayers = kPlayerLimit;
    record.PlayerCount = 0;

    bool ok = true;
    const LineEnds ends = HasCarriageReturn(source, options.chunk, ok) ? LineEnds::CarriageReturn
                                                                       : LineEnds::LineFeedOnly;
    if (!ok) return RunEnd::SourceTrouble;

    std::uint64_t size = 0;
    Discovery discovery(record);
    if (const RunEnd end =
            Walk(source, options, ends, kNoLimit, Discovery::Patterns(), discovery, size);
        end != RunEnd::Table) {
        return end;
    }
    if (record.PlayerCount == 0) return RunEnd::NoPlayers;

    ResetTally(record);
    Tally tally(record);
    std::uint64_t again = 0;
    if (const RunEnd end = Walk(source, options, ends, size, tally.Patterns(), tally, again);
        end != RunEnd::Table) {
        return end;
    }
    return again == size ? RunEnd::Table : RunEnd::SourceTrouble;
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
