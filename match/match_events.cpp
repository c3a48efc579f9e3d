// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/match_events.h"

#include <optional>

#include "analysis/line_cutter.h"

namespace ostrel::match {

namespace {

// The bytes from..from + 8 of name that belong to it, as a word; the rest zero. Reads eight
// bytes from from on, which the caller makes sure are readable.
std::uint64_t WordOf(std::string_view name, std::size_t from) {
    return from >= name.size() ? 0 : LoadWord(name.data() + from) & LowBytes(name.size() - from);
}

}  // namespace

void EventReader::Line(std::string_view line, EventBatch& batch) {
    Line(line, Hash(line), batch);
}

void EventReader::LineAhead(std::string_view line, EventBatch& batch) {
    const std::uint64_t hash = Hash(line);
    // Its slots are on their way while the lines before it are read.
    if (memo_.enabled()) memo_.Prefetch(hash);
    if (held_ahead_ == kAhead) {
        const Ahead due = ahead_[first_ahead_];
        ahead_[first_ahead_] = {line, hash};
        first_ahead_ = (first_ahead_ + 1) % kAhead;
        Line(due.line, due.hash, batch);
        return;
    }
    ahead_[(first_ahead_ + held_ahead_++) % kAhead] = {line, hash};
}

void EventReader::Flush(EventBatch& batch) {
    for (; held_ahead_ > 0; --held_ahead_) {
        const Ahead due = ahead_[first_ahead_];
        first_ahead_ = (first_ahead_ + 1) % kAhead;
        Line(due.line, due.hash, batch);
    }
}

void EventReader::Line(std::string_view line, std::uint64_t hash, EventBatch& batch) {
    if (!memo_.enabled() || !Memo::Fits(line.size())) {
        Read(line, batch);
        return;
    }
    if (const ScoreEvent* known = memo_.Find(line.data(), line.size(), hash)) {
        batch.events.push_back(*known);
        return;
    }
    const std::size_t events = batch.events.size();
    // Events that came with the line, such as a new name's, are not its meaning.
    if (!Read(line, batch) || batch.events.size() > events + 1) return;
    memo_.Insert(line.data(), line.size(), hash,
                 batch.events.size() > events ? batch.events.back() : ScoreEvent{Step::Nothing});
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
            return !event.by_known_names;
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
    // A name as it stands in the line is looked up first; only one that is not there yet is made
    // its player's, which has none of the bytes a player's name leaves out, so that a name found
    // as it stands is its own player.
    if (const std::optional<std::uint32_t> id = Find(name)) return *id;
    if (PlayerName(name, scratch_).data() == name.data()) return Add(name, batch);
    // Names are read many bytes at a time, as lines are: the copy gets the same slack.
    scratch_.append(kReadSlack, '\0');
    const std::string_view player = std::string_view(scratch_).substr(0, name.size());
    if (const std::optional<std::uint32_t> id = Find(player)) return *id;
    return Add(player, batch);
}

std::optional<std::uint32_t> EventReader::Find(std::string_view name) const {
    const std::uint64_t head = WordOf(name, 0);
    const std::uint64_t next = WordOf(name, 8);
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t hash = LineHash(name.data(), name.size());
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
    return std::nullopt;
}

std::uint32_t EventReader::Add(std::string_view name, EventBatch& batch) {
    const std::uint64_t hash = LineHash(name.data(), name.size());
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].id != 0) at = (at + 1) & mask;
    const auto id = static_cast<std::uint32_t>(names_.size());
    names_.emplace_back(name);
    AddText(Step::NewName, name, batch);
    slots_[at] = {hash, WordOf(name, 0), WordOf(name, 8), static_cast<std::uint32_t>(name.size()),
                  id + 1};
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
