// SPDX-License-Identifier: GPL-3.0-or-later
// What one line of a log means to the match statistics: a map start, a date, a player
// entering, a death by the player's own hand or the world's, a kill, or nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "analysis/bytes.h"
#include "match/obituaries.h"

namespace ostrel::match {

// The byte that stands for every byte of a name that shows as U+FFFD (see PlayerName).
inline constexpr char kReplacedByte = '\x7F';

// A name as the player it stands for. A name is shown decoded, each byte that shows as nothing
// else as U+FFFD; names that show alike are one player, so those bytes are made one
// (kReplacedByte). The name itself where it has none of them, else a copy in scratch.
std::string_view PlayerName(std::string_view name, std::string& scratch);

// The names that entered the game in one file, as players (PlayerName). Looked up by view, without
// a copy.
class KnownNames {
  public:
    void Add(std::string_view name);
    bool Contains(std::string_view name) const;
    bool empty() const { return names_.empty(); }

  private:
    std::unordered_set<std::string, NameHash, std::equal_to<>> names_;
    // The lengths of the names: a line with a message many times over tries each length once,
    // not each split.
    std::unordered_set<std::size_t> sizes_;
};

enum class LineKind {
    Nothing,
    LoadingMap,  // "Loading map: kpdm2": a server loads a map
    ClientMap,   // "Map: kpdm2": a client joins a server's map
    Date,        // "Wed Feb 24 21:15:25 2021"
    Entered,     // "NAME entered the game"
    SelfDeath,   // "NAME cratered." and the like
    Kill,        // "VICTIM was minced by KILLER's rocket" and the like
};

struct LineEvent {
    LineKind kind = LineKind::Nothing;
    // The map, the date, the player who entered or died, or the victim.
    std::string_view text;
    std::string_view killer;
    Weapon weapon = Weapon::Pipe;
    bool suicide = false;  // a self death that counts as a suicide
    // A line that may be read in more than one way (several self-death phrases, kill rows or
    // splits): the names known so far chose the reading, and the same line may read otherwise
    // once more names are known.
    bool by_known_names = false;
};

// Reads one line (without its end) by the rules of the match statistics. Views point into line.
// Where a line may be read in more than one way, the reading whose names entered the game wins:
// all of its names, then some, then none (a self death has one name); on a tie the first, in
// this order: the self-death phrases, longest first; the kill row whose suffix ends the line;
// the rows without a suffix in the table's order; and within a row, the splits from the left.
LineEvent ReadMatchLine(std::string_view line, const KnownNames& known);

}  // namespace ostrel::match
