#include "match/match_scorer.h"

#include <algorithm>
#include <utility>

namespace ostrel::match {

MatchScorer::MatchScorer(std::string_view file_label, MatchSink& sink)
    : file_(file_label), sink_(sink), wants_victims_(sink.WantsVictims()) {
    match_.file = file_;
}

void MatchScorer::Line(std::string_view line) {
    Score(ReadMatchLine(line, known_));
}

void MatchScorer::Score(const LineEvent& event) {
    switch (event.kind) {
        case LineKind::Nothing:
            break;
        case LineKind::LoadingMap:
            Start(event.text, true);
            break;
        case LineKind::ClientMap:
            // A client joining the map its own server has just loaded is still the same match.
            if (!(started_by_loading_ && match_.map == event.text)) Start(event.text, false);
            break;
        case LineKind::Date:
            if (!pending_date_) pending_date_.emplace(event.text);
            break;
        case LineKind::Entered:
            known_.Add(event.text);
            break;
        case LineKind::SelfDeath:
            SelfDeath(Player(Id(event.text)), event.suicide);
            break;
        case LineKind::Kill: {
            const std::uint32_t killer = Player(Id(event.killer));
            Kill(Player(Id(event.text)), killer, event.weapon);
            break;
        }
    }
}

void MatchScorer::Finish() {
    if (!match_.started && pending_date_) match_.started = std::move(pending_date_);
    Close();
}

void MatchScorer::Start(std::string_view map, bool by_loading) {
    Close();
    match_.map = map;
    match_.started = std::move(pending_date_);
    pending_date_.reset();
    started_by_loading_ = by_loading;
}

void MatchScorer::Close() {
    if (has_events_) {
        std::vector<PlayerStats>& players = match_.players;
        if (wants_victims_) {
            for (std::size_t killer = 0; killer < players.size(); ++killer) {
                const std::vector<Count>& row = victims_[killer];
                for (std::size_t victim = 0; victim < row.size(); ++victim) {
                    if (row[victim] != 0)
                        players[killer].fragged[players[victim].name] = row[victim];
                }
            }
            for (const auto& [pair, frags] : far_victims_) {
                players[pair >> 32].fragged[players[pair & 0xFFFFFFFFU].name] = frags;
            }
        }
        // Ranked by moving each player once, not by sorting the players themselves.
        std::vector<std::uint32_t> ranked(players.size());
        for (std::uint32_t p = 0; p < ranked.size(); ++p) ranked[p] = p;
        std::sort(ranked.begin(), ranked.end(), [&players](std::uint32_t a, std::uint32_t b) {
            return RanksBefore(players[a], players[b]);
        });
        Match shown;
        shown.file = std::move(match_.file);
        shown.map = std::move(match_.map);
        shown.started = std::move(match_.started);
        shown.players.reserve(players.size());
        for (const std::uint32_t p : ranked) shown.players.push_back(std::move(players[p]));
        sink_.Add(std::move(shown));
    }
    match_ = Match{};
    match_.file = file_;
    has_events_ = false;
    for (const std::uint32_t id : ids_in_match_) number_of_id_[id] = 0;
    ids_in_match_.clear();
    streaks_.clear();
    victims_.clear();
    far_victims_.clear();
}

void MatchScorer::Event() {
    has_events_ = true;
    if (!match_.started && pending_date_) match_.started = std::move(pending_date_);
    pending_date_.reset();
}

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

std::uint32_t MatchScorer::Id(std::string_view name) {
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
    number_of_id_.push_back(0);
    slots_[at] = {hash, head, next, static_cast<std::uint32_t>(name.size()), id + 1};
    if (2 * names_.size() > slots_.size()) Rehash(2 * slots_.size());
    return id;
}

void MatchScorer::Rehash(std::size_t size) {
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

std::uint32_t MatchScorer::Player(std::uint32_t id) {
    if (const std::uint32_t number = number_of_id_[id]; number != 0) return number - 1;
    const auto number = static_cast<std::uint32_t>(match_.players.size());
    match_.players.emplace_back().name = names_[id];
    number_of_id_[id] = number + 1;
    ids_in_match_.push_back(id);
    streaks_.push_back(0);
    if (wants_victims_) victims_.emplace_back();
    return number;
}

void MatchScorer::Kill(std::uint32_t victim, std::uint32_t killer, Weapon weapon) {
    Event();
    PlayerStats& fragger = match_.players[killer];
    ++fragger.frags;
    ++fragger.weapons[static_cast<std::size_t>(weapon)];
    fragger.best_streak = std::max(fragger.best_streak, ++streaks_[killer]);
    if (wants_victims_) CountVictim(killer, victim);
    ++match_.players[victim].deaths;
    streaks_[victim] = 0;
}

void MatchScorer::CountVictim(std::uint32_t killer, std::uint32_t victim) {
    if (victim < kNearVictims) {
        std::vector<Count>& row = victims_[killer];
        if (row.size() <= victim) row.resize(victim + std::size_t{1}, 0);
        ++row[victim];
    } else {
        ++far_victims_[std::uint64_t{killer} << 32 | victim];
    }
}

void MatchScorer::SelfDeath(std::uint32_t number, bool suicide) {
    Event();
    PlayerStats& player = match_.players[number];
    ++player.deaths;
    if (suicide) ++player.suicides;
    streaks_[number] = 0;
}

}  // namespace ostrel::match
