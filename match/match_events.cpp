#include "match/match_events.h"

#include <algorithm>
#include <cstring>

#include "match/log_lines.h"

namespace ostrel::match {

namespace {

// The bytes from..from + 8 of name that belong to it, as a word; the rest zero. Reads eight
// bytes from from on, which the caller makes sure are readable.
std::uint64_t WordOf(std::string_view name, std::size_t from) {
    if (from >= name.size()) return 0;
    const std::size_t size = name.size() - from;
    const std::uint64_t word = LoadWord(name.data() + from);
    return size >= 8 ? word : word & ((std::uint64_t{1} << (8 * size)) - 1);
}

std::uint64_t HashOf(std::uint64_t head, std::uint64_t next, std::string_view name) {
    std::uint64_t hash = (head ^ name.size()) * 0x9E3779B97F4A7C15ULL;
    hash = (hash ^ (hash >> 29) ^ next) * 0xBF58476D1CE4E5B9ULL;
    for (std::size_t at = 16; at < name.size(); at += 8) {
        hash = (hash ^ (hash >> 31) ^ WordOf(name, at)) * 0x94D049BB133111EBULL;
    }
    return hash ^ (hash >> 32);
}

}  // namespace

EventReader::EventReader() : known_lines_(kKnownSets * kKnownWays + 1) {}

void EventReader::Line(std::string_view line, EventBatch& batch) {
    Line(line, Memorable(line) ? LineHash(line.data(), line.size()) : 0, batch);
}

void EventReader::LineAhead(std::string_view line, EventBatch& batch) {
    const std::uint64_t hash = Memorable(line) ? LineHash(line.data(), line.size()) : 0;
    if (!known_lines_.empty()) {
        // Its slots are on their way while the line before is read.
        const Known* set = &known_lines_[(hash >> 52) % kKnownSets * kKnownWays];
        for (std::size_t way = 0; way < kKnownWays; ++way) __builtin_prefetch(set + way);
    }
    Flush(batch);
    ahead_ = line;
    ahead_hash_ = hash;
}

void EventReader::Flush(EventBatch& batch) {
    if (ahead_.empty()) return;
    Line(ahead_, ahead_hash_, batch);
    ahead_ = {};
}

void EventReader::Line(std::string_view line, std::uint64_t hash, EventBatch& batch) {
    if (known_lines_.empty() || !Memorable(line)) {
        Read(line, batch);
        return;
    }
    Known* set = &known_lines_[(hash >> 52) % kKnownSets * kKnownWays];
    for (Known* known = set; known != set + kKnownWays; ++known) {
        if (known->hash == static_cast<std::uint32_t>(hash) && known->length == line.size() &&
            SameLine(line.data(), known->bytes, line.size())) {
            ++hits_;
            batch.events.push_back(known->event);
            return;
        }
    }
    if (++lookups_ == kTrial && hits_ < kTrial / 4) {
        // Lines that hardly repeat: the memo costs more than it saves.
        std::vector<Known>().swap(known_lines_);
    }
    const std::size_t events = batch.events.size();
    if (!Read(line, batch) || known_lines_.empty()) return;
    // Events that came with the line, such as a new name's, are not its meaning.
    if (batch.events.size() > events + 1) return;
    std::copy_backward(set, set + kKnownWays - 1, set + kKnownWays);
    Known& known = *set;
    known.hash = static_cast<std::uint32_t>(hash);
    known.length = static_cast<std::uint8_t>(line.size());
    known.event = batch.events.size() > events ? batch.events.back() : ScoreEvent{Step::Nothing};
    std::memcpy(known.bytes, line.data(), line.size());
}

bool EventReader::Read(std::string_view line, EventBatch& batch) {
    const LineEvent event = ReadMatchLine(line, known_);
    switch (event.kind) {
        case LineKind::Nothing:
            return true;
        case LineKind::LoadingMap:
            AddText(Step::LoadingMap, event.text, batch);
            return false;
        case LineKind::ClientMap:
            AddText(Step::ClientMap, event.text, batch);
            return false;
        case LineKind::Date:
            AddText(Step::Date, event.text, batch);
            return false;
        case LineKind::Entered:
            known_.Add(event.text);
            return false;
        case LineKind::SelfDeath: {
            const std::uint32_t player = Id(event.text, batch);
            batch.events.push_back({Step::SelfDeath, Weapon::Pipe, event.suicide, player, 0});
            return true;
        }
        case LineKind::Kill: {
            const std::uint32_t killer = Id(event.killer, batch);
            const std::uint32_t victim = Id(event.text, batch);
            batch.events.push_back({Step::Kill, event.weapon, false, victim, killer});
            return !event.by_known_names;
        }
    }
    return false;
}

void EventReader::AddText(Step step, std::string_view text, EventBatch& batch) {
    batch.events.push_back(
        {step, Weapon::Pipe, false, static_cast<std::uint32_t>(batch.texts.size()), 0});
    batch.texts.emplace_back(text);
}

std::uint32_t EventReader::Id(std::string_view name, EventBatch& batch) {
    const std::uint64_t head = WordOf(name, 0);
    const std::uint64_t next = WordOf(name, 8);
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t hash = HashOf(head, next, name);
    std::size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.id == 0) break;
        if (slot.head == head && slot.next == next && slot.size == name.size() &&
            (name.size() <= 16 ||
             SameBytes(names_[slot.id - 1].data() + 16, name.data() + 16, name.size() - 16))) {
            return slot.id - 1;
        }
    }
    const auto id = static_cast<std::uint32_t>(names_.size());
    names_.emplace_back(name);
    AddText(Step::NewName, name, batch);
    slots_[at] = {hash, head, next, static_cast<std::uint32_t>(name.size()), id + 1};
    if (2 * names_.size() > slots_.size()) Rehash(2 * slots_.size());
    return id;
}

void EventReader::Rehash(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    const std::size_t mask = size - 1;
    for (const Slot& slot : old) {
        if (slot.id == 0) continue;
        std::size_t at = slot.hash & mask;
        while (slots_[at].id != 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

}  // namespace ostrel::match
