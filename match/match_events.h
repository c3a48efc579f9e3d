// The lines of a log as the scorer takes them: each line read by the rules (ReadMatchLine)
// and its names turned into numbers of the file, in batches. Reading lines and scoring them
// are thus two steps that may run on two threads, one batch after the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "match/line_rules.h"
#include "match/match_stats.h"

namespace ostrel::match {

enum class Step : std::uint8_t {
    LoadingMap,  // text: the map
    ClientMap,   // text: the map
    Date,        // text: the date
    NewName,     // text: the name that gets the next id
    SelfDeath,   // first: the player
    Kill,        // first: the victim, second: the killer
    Nothing,     // a line repeated that means nothing to the scorer, handed on without a branch
};

struct ScoreEvent {
    Step step = Step::Kill;
    Weapon weapon = Weapon::Pipe;
    bool suicide = false;  // of a self death
    // Ids of names, or the number of the text in the batch's texts.
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

struct EventBatch {
    std::vector<ScoreEvent> events;
    std::vector<std::string> texts;

    const std::string& Text(const ScoreEvent& event) const { return texts[event.first]; }
    void clear() {
        events.clear();
        texts.clear();
    }
};

// Reads the lines of one file, in order, into events. Knows the names that entered the game
// and gives each name an id on its first mention (a NewName event before the first event that
// names it). Its memory grows with the names, not the log.
class EventReader {
  public:
    EventReader();

    // The next line. At least 64 bytes from its start on must be readable, as they are for
    // every line that ForEachLine hands out: lines and names are read many bytes at a time.
    void Line(std::string_view line, EventBatch& batch);
    // The same, a line later: the line is looked up in what earlier lines meant while the one
    // before it is read. Its text must stay until the next call or Flush.
    void LineAhead(std::string_view line, EventBatch& batch);
    // Reads the line that LineAhead keeps back.
    void Flush(EventBatch& batch);

  private:
    void Line(std::string_view line, std::uint64_t hash, EventBatch& batch);
    static bool Memorable(std::string_view line) {
        return !line.empty() && line.size() <= sizeof(Known::bytes);
    }

    // What a line came to, kept for a line of the same bytes: logs repeat their lines. A slot
    // is one cache line, and nearly every line of a log fits.
    struct alignas(64) Known {
        std::uint32_t hash = 0;   // the line's hash's low half
        ScoreEvent event;         // Step::Nothing for a line that means nothing
        std::uint8_t length = 0;  // 0: an empty slot
        char bytes[47] = {};
    };
    static constexpr std::size_t kKnownSets = 4096;
    static constexpr std::size_t kKnownWays = 2;
    // After this many lines that were not in the memo, it is given up if fewer than a quarter
    // as many were in it.
    static constexpr std::uint64_t kTrial = 1 << 16;

    // Reads a line that is not in the memo; true when what it means may be kept.
    bool Read(std::string_view line, EventBatch& batch);
    std::uint32_t Id(std::string_view name, EventBatch& batch);
    void AddText(Step step, std::string_view text, EventBatch& batch);
    void Rehash(std::size_t size);

    KnownNames known_;
    // The names of this file by id, and open addressing over them: a slot holds a name's first
    // sixteen bytes, so that a lookup rarely looks at the name itself.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint64_t head = 0;
        std::uint64_t next = 0;
        std::uint32_t size = 0;
        std::uint32_t id = 0;  // + 1; 0 for an empty slot
    };
    std::vector<std::string> names_;
    std::vector<Slot> slots_ = std::vector<Slot>(64);

    // Sets of kKnownWays, the newest first, and one more slot: lines are compared 64 bytes at
    // a time.
    std::vector<Known> known_lines_;
    std::string_view ahead_;
    std::uint64_t ahead_hash_ = 0;
    std::uint64_t lookups_ = 0;
    std::uint64_t hits_ = 0;
};

}  // namespace ostrel::match
