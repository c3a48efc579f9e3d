#include "match/match_scorer.h"

#include <algorithm>
#include <utility>

namespace ostrel::match {

MatchScorer::MatchScorer(std::string_view file_label, MatchSink& sink)
    : file_(file_label), sink_(sink) {
    match_.file = file_;
}

void MatchScorer::Line(std::string_view line) {
    const LineEvent event = ReadMatchLine(line, known_);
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
            SelfDeath(event.text, event.suicide);
            break;
        case LineKind::Kill:
            Kill(event.text, event.killer, event.weapon);
            break;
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
        for (std::size_t killer = 0; killer < match_.players.size(); ++killer) {
            const std::vector<Count>& row = victims_[killer];
            for (std::size_t victim = 0; victim < row.size(); ++victim) {
                if (row[victim] != 0) {
                    match_.players[killer].fragged[match_.players[victim].name] = row[victim];
                }
            }
        }
        std::sort(match_.players.begin(), match_.players.end(), RanksBefore<PlayerStats>);
        sink_.Add(std::move(match_));
    }
    match_ = Match{};
    match_.file = file_;
    has_events_ = false;
    index_.clear();
    streaks_.clear();
    victims_.clear();
}

void MatchScorer::Event() {
    has_events_ = true;
    if (!match_.started && pending_date_) match_.started = std::move(pending_date_);
    pending_date_.reset();
}

std::uint32_t MatchScorer::Player(std::string_view name) {
    if (const auto found = index_.find(name); found != index_.end()) return found->second;
    const auto number = static_cast<std::uint32_t>(match_.players.size());
    PlayerStats& player = match_.players.emplace_back();
    player.name = name;
    index_.emplace(player.name, number);
    streaks_.push_back(0);
    victims_.emplace_back();
    return number;
}

void MatchScorer::Kill(std::string_view victim, std::string_view killer, Weapon weapon) {
    Event();
    const std::uint32_t k = Player(killer);
    const std::uint32_t v = Player(victim);
    PlayerStats& fragger = match_.players[k];
    ++fragger.frags;
    ++fragger.weapons[static_cast<std::size_t>(weapon)];
    fragger.best_streak = std::max(fragger.best_streak, ++streaks_[k]);
    std::vector<Count>& row = victims_[k];
    if (row.size() <= v) row.resize(v + std::size_t{1}, 0);
    ++row[v];
    ++match_.players[v].deaths;
    streaks_[v] = 0;
}

void MatchScorer::SelfDeath(std::string_view name, bool suicide) {
    Event();
    const std::uint32_t p = Player(name);
    PlayerStats& player = match_.players[p];
    ++player.deaths;
    if (suicide) ++player.suicides;
    streaks_[p] = 0;
}

}  // namespace ostrel::match
