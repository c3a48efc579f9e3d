// What one line of a log means to the match statistics: a map start, a date, a player
// entering, a death by the player's own hand or the world's, a kill, or nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "match/match_stats.h"

namespace ostrel::match {

// The eight bytes at at, as a word.
inline std::uint64_t LoadWord(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether size bytes at a and b are the same, a word at a time: names and phrases are short,
// and a call to memcmp would cost more than the comparison.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
    if (size < 8) {
        for (std::size_t at = 0; at < size; ++at) {
            if (a[at] != b[at]) return false;
        }
        return true;
    }
    // Words, the last one ending at the end and overlapping the one before.
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        if (LoadWord(a + at) != LoadWord(b + at)) return false;
    }
    return LoadWord(a + size - 8) == LoadWord(b + size - 8);
}

// A quick hash of a player's name, for lookups by view without a copy. Names are short: a word
// at a time, multiplied in.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        const std::size_t size = name.size();
        std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ size;
        std::uint64_t last = 0;
        if (size >= 8) {
            for (std::size_t at = 0; at + 8 < size; at += 8) {
                hash = (hash ^ LoadWord(name.data() + at)) * 0xBF58476D1CE4E5B9ULL;
            }
            last = LoadWord(name.data() + size - 8);
        } else {
            for (std::size_t at = 0; at < size; ++at) {
                last |= std::uint64_t{static_cast<unsigned char>(name[at])} << (8 * at);
            }
        }
        hash = (hash ^ last) * 0x94D049BB133111EBULL;
        return static_cast<std::size_t>(hash ^ (hash >> 31));
    }
};

// The names that entered the game in one file. Looked up by view, without a copy.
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
    // A kill whose victim was chosen among several splits by the names known so far: the same
    // line may read otherwise once more names are known.
    bool by_known_names = false;
};

// Reads one line (without its end) by the rules of the match statistics. Views point into line.
LineEvent ReadMatchLine(std::string_view line, const KnownNames& known);

}  // namespace ostrel::match
