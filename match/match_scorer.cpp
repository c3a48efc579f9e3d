// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/match_scorer.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace ostrel::match {

// Turns the reader's events into matches, each handed to the sink when the next one starts or the
// log ends. Apply sends every event to its step: a map event closes the running match, while kills
// and self deaths count towards it. Ids of names last for the whole file, whereas player numbers
// are given out anew in each match, so the per-match tables stay dense. Close ranks what was
// counted, moves it out through RankInto and resets the counters, and OpenMatch copies the same
// ranking while the match goes on. Finish has to come last, or the last match is never handed on.
MatchScorer::MatchScorer(std::string_view file_label, MatchSink& sink)
    : sink_(sink), wants_victims_(sink.WantsVictims()) {
    match_.file = file_label;
}

// Clearing the batch keeps the next line from scoring these events again; the ids given out so far
// stay valid.
void MatchScorer::Line(std::string_view line) {
    reader_.Line(line, batch_);
    Apply(batch_);
    batch_.clear();
}

void MatchScorer::LineAhead(std::string_view line) {
    // Scored at Flush, all at once.
    reader_.LineAhead(line, batch_);
}

void MatchScorer::Flush() {
    reader_.Flush(batch_);
    Apply(batch_);
    batch_.clear();
}

void MatchScorer::Apply(const EventBatch& batch) {
    for (const ScoreEvent& event : batch.events) {
        switch (event.step) {
            case Step::LoadingMap:
                Start(batch.Text(event), true);
                break;
            case Step::ClientMap:
                // A client joining the map its own server has just loaded is still the same
                // match.
                if (!(started_by_loading_ && match_.map == batch.Text(event))) {
                    // Reached too when a match begun by a client map sees that same map again: it
                    // is closed and a new one starts.
                    Start(batch.Text(event), false);
                }
                break;
            case Step::Date:
                // The first date waiting wins; later ones are ignored until it is used or dropped.
                if (!pending_date_) pending_date_.emplace(batch.Text(event));
                break;
            case Step::NewName:
                // The reader numbers names in the order of these events, so the place in names_ is
                // the id.
                names_.push_back(batch.Text(event));
                number_of_id_.push_back(0);
                break;
            case Step::SelfDeath:
                SelfDeath(Player(event.first), event.suicide);
                break;
            case Step::Kill: {
                // Looked up before the victim, so a killer new to the match always gets the lower
                // number.
                const std::uint32_t killer = Player(event.second);
                Kill(Player(event.first), killer, event.weapon);
                break;
            }
            case Step::Nothing:
                break;
        }
    }
}

void MatchScorer::Finish() {
    // No event may follow to claim a date that came after the last one, so a match without a start
    // takes it here.
    if (!match_.started && pending_date_) match_.started = std::move(pending_date_);
    Close();
}

std::optional<Match> MatchScorer::OpenMatch() {
    if (!has_events_) return std::nullopt;
    Match open;
    open.file = match_.file;
    open.map = match_.map;
    open.started = match_.started ? match_.started : pending_date_;
    RankInto(open, false);
    return open;
}

// With take, the players are moved out and the matrix is zeroed; without it the running match
// keeps counting untouched.
void MatchScorer::RankInto(Match& shown, bool take) {
    std::vector<PlayerStats>& players = match_.players;
    // Ranked by moving each player once, not by sorting the players themselves.
    std::vector<std::uint32_t>& ranked = ranked_;
    ranked.resize(players.size());
    for (std::uint32_t p = 0; p < ranked.size(); ++p) ranked[p] = p;
    std::sort(ranked.begin(), ranked.end(), [&players](std::uint32_t a, std::uint32_t b) {
        return RanksBefore(players[a], players[b]);
    });
    // Who fragged whom by ranked places, and by name where the sink reads it.
    std::vector<std::uint32_t>& place = places_;
    // The inverse of ranked: with ranked {2, 0, 1}, player 2 gets place 0, player 0 place 1 and
    // player 1 place 2.
    place.resize(players.size());
    for (std::uint32_t r = 0; r < ranked.size(); ++r) place[ranked[r]] = r;
    const std::size_t near = std::min<std::size_t>(players.size(), kNearVictims);
    std::size_t pairs = far_victims_.size();
    for (std::size_t killer = 0; killer < near; ++killer) {
        // One bit per victim, so the sum is the exact number of pairs written through next below.
        pairs += static_cast<std::size_t>(std::popcount(fragged_[killer]));
    }
    shown.frags.resize(pairs);
    PairFrags* next = shown.frags.data();
    for (std::size_t killer = 0; killer < near; ++killer) {
        Count* const row = &victims_[killer * kNearVictims];
        // Each round drops the lowest set bit: 1010 yields victim 1, then 1000 yields victim 3,
        // then the loop ends.
        for (std::uint64_t victims = fragged_[killer]; victims != 0; victims &= victims - 1) {
            const auto victim = static_cast<std::size_t>(std::countr_zero(victims));
            *next++ = {place[killer], place[victim], row[victim]};
            // Taken, the matrix is left all zeros for the next match.
            if (take) row[victim] = 0;
        }
        if (take) fragged_[killer] = 0;
    }
    for (const auto& [pair, frags] : far_victims_) {
        *next++ = {place[pair >> 32], place[pair & 0xFFFFFFFFU], frags};
    }
    shown.players.reserve(players.size());
    for (const std::uint32_t p : ranked) {
        if (take) {
            shown.players.push_back(std::move(players[p]));
        } else {
            shown.players.push_back(players[p]);
        }
    }
    // Names come from shown, as those in match_ may have been moved away.
    if (wants_victims_) {
        for (const PairFrags& pair : shown.frags) {
            shown.players[pair.killer].fragged[shown.players[pair.victim].name] = pair.frags;
        }
    }
}

void MatchScorer::Start(std::string_view map, bool by_loading) {
    // Must come first: it still needs the old map and start. The waiting date survives it and
    // becomes the new match's start.
    Close();
    match_.map = map;
    match_.started = std::move(pending_date_);
    pending_date_.reset();
    started_by_loading_ = by_loading;
}

void MatchScorer::Close() {
    if (has_events_) {
        Match shown;
        shown.file = match_.file;
        shown.map = std::move(match_.map);
        shown.started = std::move(match_.started);
        RankInto(shown, true);
        sink_.Add(std::move(shown));
    }
    // The same file, and room for as many players as this match had.
    match_.map.clear();
    match_.started.reset();
    match_.players.clear();
    has_events_ = false;
    // Resets just the ids this match used, so the cost follows its players and not all the names
    // of the file.
    for (const std::uint32_t id : ids_in_match_) number_of_id_[id] = 0;
    ids_in_match_.clear();
    streaks_.clear();
    far_victims_.clear();
}

// Gives a match without a start the waiting date; otherwise the date is dropped, so one read
// mid-match cannot date the next. The reset is needed even after the move, since a moved-from
// optional still holds a value.
void MatchScorer::Event() {
    has_events_ = true;
    if (!match_.started && pending_date_) match_.started = std::move(pending_date_);
    pending_date_.reset();
}

std::uint32_t MatchScorer::Player(std::uint32_t id) {
    // Numbers are stored plus one, leaving 0 for an id not yet in this match.
    if (const std::uint32_t number = number_of_id_[id]; number != 0) [[likely]] {
        return number - 1;
    }
    return AddPlayer(id);
}

std::uint32_t MatchScorer::AddPlayer(std::uint32_t id) {
    const auto number = static_cast<std::uint32_t>(match_.players.size());
    match_.players.emplace_back().name = names_[id];
    number_of_id_[id] = number + 1;
    ids_in_match_.push_back(id);
    streaks_.push_back(0);
    // Adds one full row per near player; rows left from a larger match are zero already and are
    // used again.
    if (number < kNearVictims && victims_.size() <= std::size_t{number} * kNearVictims) {
        victims_.resize((number + std::size_t{1}) * kNearVictims, 0);
    }
    return number;
}

void MatchScorer::Kill(std::uint32_t victim, std::uint32_t killer, Weapon weapon) {
    Event();
    PlayerStats& fragger = match_.players[killer];
    ++fragger.frags;
    ++fragger.weapons[static_cast<std::size_t>(weapon)];
    // The streak grows before it is compared: three frags, a death and two frags leave a best of
    // 3.
    fragger.best_streak = std::max(fragger.best_streak, ++streaks_[killer]);
    CountVictim(killer, victim);
    ++match_.players[victim].deaths;
    streaks_[victim] = 0;
}

void MatchScorer::CountVictim(std::uint32_t killer, std::uint32_t victim) {
    if (killer < kNearVictims && victim < kNearVictims) {
        ++victims_[std::size_t{killer} * kNearVictims + victim];
        // Marks the cell as non-zero; RankInto visits marked cells alone, both to read and to
        // clear them.
        fragged_[killer] |= std::uint64_t{1} << victim;
    } else {
        // The key holds the killer in the upper 32 bits and the victim in the lower, as RankInto
        // takes it apart.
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
