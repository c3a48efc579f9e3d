// SPDX-License-Identifier: GPL-3.0-or-later
// ostrel-make-log: writes a realistic Kingpin console log of a given size for benchmarks.
// The same size, options and seed always give the same bytes, on any machine: the generator
// uses its own random numbers and no library distribution. Options give the shapes of log that
// make the analysis work hardest: many distinct lines, a player who joins at the very end, and
// LF line ends.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/discovery.h"
#include "match/obituaries.h"
#include "support/random.h"

namespace {

using ostrel::match::KillRow;
using ostrel::match::kKillRows;
using ostrel::match::RowOf;
using ostrel::match::SelfDeath;
using ostrel::match::Weapon;
using ostrel::testing::Random;

const std::vector<std::string> kNames = {
    "Bugsy",     "Nikki",      "Lefty Louie", "Scarface",  "Moe",      "Tanya",       "Mad Dog",
    "Kid Blast", "Big Tony",   "Lola",        "Nicky Two", "Dutch",    "Sal the Rat", "Momo",
    "Candy",     "Johnny Ace", "Vinnie",      "Rosie",     "Knuckles", "Frankie B",   "Slim",
    "Doc",       "Ice Pick",   "Blondie",     "Capone",    "Bruno",    "Gino",        "Trixie",
    "Lucky",     "Mickey",     "Spike",       "Weasel",
};

// The weapons of the kills, drawn with equal chances; their messages come from the game's
// table.
const std::vector<Weapon> kKills = {
    Weapon::GrenadeSplash, Weapon::Tommygun, Weapon::Shotgun,  Weapon::Rocket, Weapon::RocketSplash,
    Weapon::Flamethrower,  Weapon::Hmg,      Weapon::Pistol,   Weapon::Pipe,   Weapon::Crowbar,
    Weapon::Silencer,      Weapon::Grenade,  Weapon::Telefrag,
};

// The deaths that the results table counts as suicides.
const std::vector<std::string_view> kSuicides = {
    SelfDeath("cratered").phrase,
    SelfDeath("blew himself up").phrase,
    SelfDeath("blew herself up").phrase,
    SelfDeath("tripped on his own grenade").phrase,
    SelfDeath("tripped on her own grenade").phrase,
};

// Deaths of the world that the game prints for nobody's fault; not counted as suicides there.
const std::vector<std::string_view> kWorldDeaths = {
    SelfDeath("sank like a rock").phrase,
    SelfDeath("melted").phrase,
    SelfDeath("suicides").phrase,
    SelfDeath("died").phrase,
};

const std::vector<std::string_view> kPresence = {
    " entered the game",
    " checked out",
    " fled the scene",
    " joined Dragons",
};

const std::vector<std::string_view> kChat = {
    "gg",
    "lol",
    "nice shot",
    "who has the hmg?",
    "camping again...",
    "rematch on kpdm2 after this",
    "lag is terrible tonight",
    "stop spawn killing",
    "brb",
    "that was a lucky one",
    "anyone up for team play?",
    "my mouse died",
};

const std::vector<std::string_view> kNoise = {
    "Sending heartbeat to 91.113.54.3:27900",
    "Ping acknowledge from 80.123.28.44:27900",
    "Loading map: kpdm2",
    "SpawnServer: kpdm5",
    "------- Server Initialization -------",
    "0 teams with 0 entities",
    "2 entities inhibited",
    "Fraglimit hit.",
    "Timelimit hit.",
    "==== ShutdownGame ====",
    "]status",
    "map: kpdm1",
    "num score ping name            lastmsg address               qport",
};

// Words of the chat that no two lines share in the same order; none of them is part of a
// phrase the analysis looks for.
const std::vector<std::string_view> kWords = {
    "anyone", "seen",  "the",  "map",    "tonight", "again", "who",    "took",   "my",   "armor",
    "cash",   "pipe",  "bar",  "street", "roof",    "alley", "behind", "train",  "bank", "quick",
    "slow",   "rail",  "ammo", "pack",   "round",   "next",  "vote",   "kick",   "ban",  "server",
    "ping",   "high",  "low",  "fps",    "drop",    "sorry", "mate",   "wait",   "here", "there",
    "left",   "right", "top",  "floor",  "stairs",  "door",  "crate",  "barrel", "safe", "boss",
};

struct Options {
    std::uint64_t bytes = 64ULL << 20;
    std::size_t players = 16;
    std::uint64_t seed = 1;
    std::size_t unique_percent = 0;  // lines of distinct chat and noise, in percent
    bool late_entry = false;         // the last player enters in the last 1 % of the log
    bool lf = false;                 // LF line ends instead of CR LF
    const char* output = nullptr;
};

class LogWriter {
  public:
    LogWriter(const Options& options)
        : options_(options),
          random_(options.seed),
          names_(PickNames(options.players, random_)),
          to_enter_(options.late_entry && names_.size() > 1 ? names_.size() - 1 : names_.size()) {}

    // Appends one line to out; at is the offset in the log where the line starts.
    void Line(std::string& out, std::uint64_t at) {
        if (next_to_enter_ < to_enter_) return Enter(out);
        if (to_enter_ < names_.size() && at >= options_.bytes / 100 * 99) {
            to_enter_ = names_.size();
            return Enter(out);
        }
        if (options_.unique_percent > 0 && random_.Chance(options_.unique_percent)) {
            return random_.Below(2) == 0 ? UniqueChat(out) : UniqueNoise(out);
        }
        const std::size_t dice = random_.Below(100);
        if (dice < 60) return Kill(out);
        if (dice < 70) return Suicide(out);
        if (dice < 85) return Chat(out);
        if (dice < 90) return Presence(out);
        if (dice < 92) return WorldDeath(out);
        return Noise(out);
    }

  private:
    static std::vector<std::string> PickNames(std::size_t count, Random& random) {
        std::vector<std::string> pool = kNames;
        std::vector<std::string> picked;
        while (picked.size() < count && !pool.empty()) {
            const std::size_t at = random.Below(pool.size());
            picked.push_back(pool[at]);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
        }
        return picked;
    }

    // A player who has entered the game.
    const std::string& AnyPlayer() { return names_[random_.Below(next_to_enter_)]; }

    void End(std::string& out) const { out += options_.lf ? "\n" : "\r\n"; }

    // Every player enters before anything else names him, as on a real server.
    void Enter(std::string& out) {
        out += names_[next_to_enter_++];
        out += " entered the game";
        End(out);
    }

    // Chat of a few random words: practically never the same line twice.
    void UniqueChat(std::string& out) {
        out += ':';
        out += AnyPlayer();
        out += ": ";
        const std::size_t words = 4 + random_.Below(6);
        for (std::size_t i = 0; i < words; ++i) {
            if (i > 0) out += ' ';
            out += random_.Pick(kWords);
        }
        End(out);
    }

    // A heartbeat or ping line with a random address and port.
    void UniqueNoise(std::string& out) {
        out += random_.Below(2) == 0 ? "Sending heartbeat to " : "Ping acknowledge from ";
        for (int i = 0; i < 4; ++i) {
            if (i > 0) out += '.';
            out += std::to_string(1 + random_.Below(254));
        }
        out += ':';
        out += std::to_string(1024 + random_.Below(64512));
        End(out);
    }

    void Kill(std::string& out) {
        const std::string& victim = AnyPlayer();
        const std::string* killer = &AnyPlayer();
        while (names_.size() > 1 && killer == &victim) killer = &AnyPlayer();
        const KillRow& row = RowOf(random_.Pick(kKills));
        out += victim;
        out += row.message;
        out += *killer;
        out += row.suffix;
        End(out);
    }

    void Suicide(std::string& out) { SelfDeathLine(out, kSuicides); }

    // "NAME PHRASE." with a phrase of the given ones.
    void SelfDeathLine(std::string& out, const std::vector<std::string_view>& phrases) {
        out += AnyPlayer();
        out += ' ';
        out += random_.Pick(phrases);
        out += '.';
        End(out);
    }

    void Chat(std::string& out) {
        const bool team = random_.Below(4) == 0;
        out += team ? ":(" : ":";
        out += AnyPlayer();
        out += team ? "): " : ": ";
        out += random_.Pick(kChat);
        End(out);
    }

    void Presence(std::string& out) {
        out += AnyPlayer();
        out += random_.Pick(kPresence);
        End(out);
    }

    void WorldDeath(std::string& out) { SelfDeathLine(out, kWorldDeaths); }

    void Noise(std::string& out) {
        out += random_.Pick(kNoise);
        End(out);
    }

    const Options& options_;
    Random random_;
    std::vector<std::string> names_;
    std::size_t to_enter_;  // players entering at the start; the rest enter at the end
    std::size_t next_to_enter_ = 0;
};

bool ParseNumber(const char* text, std::uint64_t& value) {
    const char* end = text + std::strlen(text);
    std::uint64_t scale = 1;
    if (end > text && (end[-1] == 'M' || end[-1] == 'K')) {
        scale = end[-1] == 'M' ? 1ULL << 20 : 1ULL << 10;
        --end;
    }
    const auto [ptr, error] = std::from_chars(text, end, value);
    value *= scale;
    return error == std::errc() && ptr == end;
}

// Prints the phrases that the benchmarks look for with grep: the results table's presence
// phrases, or the kill messages of the game's table (without the spaces around them).
int PrintPhrases(std::string_view which) {
    std::vector<std::string_view> phrases;
    if (which == "presence") {
        phrases.assign(ostrel::PresencePhrases.begin(), ostrel::PresencePhrases.end());
    } else if (which == "kills") {
        for (const KillRow& row : kKillRows)
            phrases.push_back(row.message.substr(1, row.message.size() - 2));
    } else {
        return 2;
    }
    for (const std::string_view phrase : phrases) {
        std::fwrite(phrase.data(), 1, phrase.size(), stdout);
        std::fputc('\n', stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Usage() {
    std::fputs(
        "usage: ostrel-make-log [--players N] [--seed S] [--unique P] [--late-entry] [--lf]\n"
        "                       SIZE OUTPUT\n"
        "       ostrel-make-log --phrases presence|kills\n"
        "  SIZE in bytes, or with a K or M suffix (256M); the log ends at the first line end\n"
        "  at or after SIZE bytes. N is 1..32 (default 16), S any number (default 1).\n"
        "  --unique P    P percent of the lines are distinct chat and noise (default 0)\n"
        "  --late-entry  the last player enters in the last 1 % of the log\n"
        "  --lf          LF line ends instead of CR LF\n"
        "  --phrases     prints the presence phrases of the results table or the kill\n"
        "                messages of the game, one a line, for grep -F -f\n",
        stderr);
    return 2;
}

bool ParseArguments(int argc, char* argv[], Options& options) {
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::uint64_t value = 0;
        if ((arg == "--players" || arg == "--seed" || arg == "--unique") && i + 1 < argc) {
            if (!ParseNumber(argv[++i], value)) return false;
            if (arg == "--seed") options.seed = value;
            if (arg == "--players") options.players = static_cast<std::size_t>(value);
            if (arg == "--unique") options.unique_percent = static_cast<std::size_t>(value);
        } else if (arg == "--late-entry") {
            options.late_entry = true;
        } else if (arg == "--lf") {
            options.lf = true;
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() != 2 || !ParseNumber(positional[0], options.bytes)) return false;
    options.output = positional[1];
    return options.players >= 1 && options.players <= kNames.size() &&
           options.unique_percent <= 100;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::string_view(argv[1]) == "--phrases") {
        const int status = PrintPhrases(argv[2]);
        return status == 2 ? Usage() : status;
    }
    Options options;
    if (!ParseArguments(argc, argv, options)) return Usage();

    std::FILE* file = std::fopen(options.output, "wb");
    if (file == nullptr) {
        std::perror(options.output);
        return 1;
    }
    LogWriter writer(options);
    std::string chunk;
    constexpr std::size_t kChunk = 1 << 20;
    chunk.reserve(kChunk + 256);
    std::uint64_t written = 0;
    while (written < options.bytes) {
        chunk.clear();
        while (chunk.size() < kChunk && written + chunk.size() < options.bytes) {
            writer.Line(chunk, written + chunk.size());
        }
        if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) break;
        written += chunk.size();
    }
    if (std::fclose(file) != 0 || written < options.bytes) {
        std::perror(options.output);
        return 1;
    }
    return 0;
}
