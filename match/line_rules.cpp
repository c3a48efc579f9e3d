#include "match/line_rules.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace ostrel::match {

void KnownNames::Add(std::string_view name) {
    if (!Contains(name)) names_.emplace(name);
}

bool KnownNames::Contains(std::string_view name) const {
    return names_.find(name) != names_.end();
}

namespace {

constexpr std::string_view kConsoleEcho = "[ ";
constexpr std::string_view kLoadingMap = "Loading map: ";
constexpr std::string_view kClientMap = "Map: ";
constexpr std::string_view kEntered = " entered the game";
constexpr std::string_view kBotStuck = "bot stuck, suicides";

// The deaths a player causes himself or the world causes him, as "NAME PHRASE.".
constexpr std::array<std::string_view, 26> kSelfPhrases = {
    "suicides",
    "cratered",
    "was squished",
    "sank like a rock",
    "melted",
    "does a back flip into the lava",
    "blew up",
    "found a way out",
    "saw the light",
    "got blasted",
    "was in the wrong place",
    "that's gotta hurt",
    "tried to put the pin back in",
    "tripped on its own grenade",
    "tripped on her own grenade",
    "tripped on his own grenade",
    "blew itself up",
    "blew herself up",
    "blew himself up",
    "should have used a smaller gun",
    "sucked into his own trap",
    "killed itself",
    "killed herself",
    "killed himself",
    "died",
    kBotStuck,
};

struct SelfEnding {
    std::string text;  // " PHRASE."
    bool suicide;
};

// The endings, longest first, so that "bot stuck, suicides." is not taken for "suicides.".
const std::vector<SelfEnding>& SelfEndings() {
    static const std::vector<SelfEnding> endings = [] {
        std::vector<SelfEnding> list;
        for (const std::string_view phrase : kSelfPhrases) {
            list.push_back({" " + std::string(phrase) + ".", phrase != kBotStuck});
        }
        std::stable_sort(list.begin(), list.end(), [](const SelfEnding& a, const SelfEnding& b) {
            return a.text.size() > b.text.size();
        });
        return list;
    }();
    return endings;
}

struct KillRow {
    std::string_view message;  // with the spaces around it
    std::string_view suffix;
    Weapon weapon;
};

// The game's obituary table: VICTIM MESSAGE KILLER SUFFIX.
constexpr std::array<KillRow, kWeaponCount> kKillRows = {{
    {" was mashed by ", "", Weapon::Pipe},
    {" was severely dented by ", "", Weapon::Crowbar},
    {" was busted by ", "'s cap", Weapon::Pistol},
    {" was silenced by ", "", Weapon::Silencer},
    {" accepted ", "'s load", Weapon::Shotgun},
    {" bows to ", "'s Tommygun", Weapon::Tommygun},
    {" roasted in ", "'s torch", Weapon::Flamethrower},
    {" fumbled ", "'s grenade", Weapon::Grenade},
    {" was mortally wounded by ", "'s shrapnel", Weapon::GrenadeSplash},
    {" was minced by ", "'s rocket", Weapon::Rocket},
    {" couldn't escape ", "'s blast", Weapon::RocketSplash},
    {" couldn't co-exist with ", "", Weapon::Telefrag},
    {" was maimed by ", "'s H.M.G.", Weapon::Hmg},
}};

// A row that may fit a line, with where its body (the line less the suffix) ends and where
// its message was found.
struct Candidate {
    const KillRow* row = nullptr;
    std::size_t body = 0;
    std::size_t first = std::string_view::npos;
    bool several = false;
};

// Whether the message of row sits at position at of line with a victim before it and a killer
// between it and the body's end.
bool SplitsAt(std::string_view line, std::size_t at, const KillRow& row, std::size_t body) {
    const std::string_view message = row.message;
    return at >= 1 && at + message.size() < body && line[at + 1] == message[1] &&
           line.compare(at, message.size(), message) == 0;
}

bool ReadKill(std::string_view line, const KnownNames& known, LineEvent& event) {
    // No two suffixes end alike, so at most one row with a suffix fits the line's end; it comes
    // first, then the rows without one in the table's order, which is the order of preference.
    std::array<Candidate, 5> candidates;
    std::size_t count = 0;
    for (const KillRow& row : kKillRows) {
        if (!row.suffix.empty() && line.size() > row.suffix.size() && line.ends_with(row.suffix)) {
            candidates[count++] = {&row, line.size() - row.suffix.size()};
            break;
        }
    }
    for (const KillRow& row : kKillRows) {
        if (row.suffix.empty()) candidates[count++] = {&row, line.size()};
    }
    // Messages begin with a space: only the spaces of the line need a look.
    for (std::size_t at = 1; at + 2 < line.size(); ++at) {
        if (line[at] != ' ') continue;
        for (std::size_t c = 0; c < count; ++c) {
            Candidate& candidate = candidates[c];
            if (!SplitsAt(line, at, *candidate.row, candidate.body)) continue;
            if (candidate.first == std::string_view::npos) {
                candidate.first = at;
            } else {
                candidate.several = true;
            }
        }
    }
    for (std::size_t c = 0; c < count; ++c) {
        const Candidate& candidate = candidates[c];
        if (candidate.first == std::string_view::npos) continue;
        std::size_t split = candidate.first;
        if (candidate.several) {
            // The first split whose victim is a known name, else the first split.
            for (std::size_t at = candidate.first; at < candidate.body; ++at) {
                if (SplitsAt(line, at, *candidate.row, candidate.body) &&
                    known.Contains(line.substr(0, at))) {
                    split = at;
                    break;
                }
            }
        }
        const std::size_t killer = split + candidate.row->message.size();
        event.kind = LineKind::Kill;
        event.text = line.substr(0, split);
        event.killer = line.substr(killer, candidate.body - killer);
        event.weapon = candidate.row->weapon;
        return true;
    }
    return false;
}

bool ReadSelfDeath(std::string_view line, LineEvent& event) {
    for (const SelfEnding& ending : SelfEndings()) {
        if (line.size() > ending.text.size() && line.ends_with(ending.text)) {
            event.kind = LineKind::SelfDeath;
            event.text = line.substr(0, line.size() - ending.text.size());
            event.suicide = ending.suicide;
            return true;
        }
    }
    return false;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsOneOf(std::string_view word, std::string_view names) {
    for (std::size_t at = 0; at + 3 <= names.size(); at += 3) {
        if (names.substr(at, 3) == word) return true;
    }
    return false;
}

// "Wed Feb 24 21:15:25 2021", as the game prints the time; a day below 10 is padded with a
// space ("Sat Feb  6 22:27:03 2021") or not.
bool IsDate(std::string_view line) {
    if (line.size() < 23 || line.size() > 24) return false;
    if (!IsOneOf(line.substr(0, 3), "SunMonTueWedThuFriSat") || line[3] != ' ') return false;
    if (!IsOneOf(line.substr(4, 3), "JanFebMarAprMayJunJulAugSepOctNovDec") || line[7] != ' ') {
        return false;
    }
    std::string_view rest = line.substr(8);
    if (rest.size() == 16) {
        if (!(rest[0] == ' ' || IsDigit(rest[0]))) return false;
        rest.remove_prefix(1);
    }
    // "D hh:mm:ss yyyy"
    constexpr std::string_view kForm = "9 99:99:99 9999";
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        if (kForm[i] == '9' ? !IsDigit(rest[i]) : rest[i] != kForm[i]) return false;
    }
    return true;
}

// The word after a map start's words: the map's name.
std::string_view MapName(std::string_view rest) {
    const std::size_t start = std::min(rest.find_first_not_of(' '), rest.size());
    rest.remove_prefix(start);
    return rest.substr(0, std::min(rest.find(' '), rest.size()));
}

}  // namespace

LineEvent ReadMatchLine(std::string_view line, const KnownNames& known) {
    LineEvent event;
    if (line.starts_with(kConsoleEcho)) line.remove_prefix(kConsoleEcho.size());
    // Chat (":Name: text", ":(Name): text") may quote anything and is never an event.
    if (line.empty() || line.front() == ':') return event;
    if (line.starts_with(kLoadingMap)) {
        event.kind = LineKind::LoadingMap;
        event.text = MapName(line.substr(kLoadingMap.size()));
        return event;
    }
    if (line.starts_with(kClientMap)) {
        event.kind = LineKind::ClientMap;
        event.text = MapName(line.substr(kClientMap.size()));
        return event;
    }
    if (IsDate(line)) {
        event.kind = LineKind::Date;
        event.text = line;
        return event;
    }
    if (line.size() > kEntered.size() && line.ends_with(kEntered)) {
        event.kind = LineKind::Entered;
        event.text = line.substr(0, line.size() - kEntered.size());
        return event;
    }
    if (line.back() == '.' && ReadSelfDeath(line, event)) return event;
    ReadKill(line, known, event);
    return event;
}

}  // namespace ostrel::match
