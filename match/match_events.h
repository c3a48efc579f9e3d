// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a log as the scorer takes them: each line read by the rules (ReadMatchLine)
// and its names turned into numbers of the file, in batches. Reading lines and scoring them
// are thus two steps that may run on two threads, one batch after the other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/line_memo.h"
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
    // The next line. At least 64 bytes from its start on must be readable, as they are for
    // every line that ForEachLine hands out: lines and names are read many bytes at a time.
    void Line(std::string_view line, EventBatch& batch);
    // The same, kAhead lines later: what earlier lines meant is fetched for the line while the
    // lines before it are read. Its text must stay until Flush.
    void LineAhead(std::string_view line, EventBatch& batch);
    // Reads the lines that LineAhead keeps back.
    void Flush(EventBatch& batch);

  private:
    // What a line came to, kept for a line of the same bytes: logs repeat their lines. A slot
    // is one cache line, and nearly every line of a log fits. 1 MiB: at half that, a log of a
    // few thousand distinct lines already pushes lines out of the two slots of their set.
    using Memo = LineMemo<ScoreEvent, 64, 13>;

    void Line(std::string_view line, std::uint64_t hash, EventBatch& batch);
    static std::uint64_t Hash(std::string_view line) {
        return Memo::Fits(line.size()) ? LineHash(line.data(), line.size()) : 0;
    }

    // Reads a line that is not in the memo; true when what it means may be kept.
    bool Read(std::string_view line, EventBatch& batch);
    // The id of a name's player (PlayerName), a new one on the player's first mention.
    std::uint32_t Id(std::string_view name, EventBatch& batch);
    std::optional<std::uint32_t> Find(std::string_view name) const;
    std::uint32_t Add(std::string_view player, EventBatch& batch);
    void AddText(Step step, std::string_view text, EventBatch& batch);
    void Rehash(std::size_t size);

    KnownNames known_;
    std::string scratch_;  // a name made a player's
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

    Memo memo_;
    // The lines LineAhead keeps back, a ring. Some lines' distance hides the memo's fetches
    // from memory even where the caches hold little of it, as after a wait for a log to grow.
    struct Ahead {
        std::string_view line;
        std::uint64_t hash = 0;
    };
    static constexpr std::size_t kAhead = 16;
    std::array<Ahead, kAhead> ahead_{};
    std::size_t first_ahead_ = 0;
    std::size_t held_ahead_ = 0;
};

}  // namespace ostrel::match
