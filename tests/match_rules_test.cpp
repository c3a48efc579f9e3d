// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the match statistics line by line, the weapon and K/D helpers, and the --hide
// patterns.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/line_rules.h"
#include "match/match_stats.h"
#include "match/name_glob.h"
#include "support/param_name.h"

namespace ostrel::match {
namespace {

// Each table row is one console line, the names taken as known beforehand, and the event that
// ReadMatchLine should make of it. GeneralCases holds the odd and ambiguous lines, while SelfCases
// and KillCases go through the self-death phrases and the kill messages with fixed names. All
// three tables run through the one ReadsTheLine body, which builds its own KnownNames for every
// row, so no row depends on another. The plain tests after them call the weapon, kill/death and
// glob helpers directly and need no fixture.
struct LineCase {
    std::string name;
    std::string line;
    LineKind kind;
    // What this holds depends on the kind: the victim of a kill, the one who died in a self-death,
    // the name that entered, the map, or the whole date.
    std::string text = {};
    std::string killer = {};
    // Compared only for kills, so self-death rows can pass {} here just to reach the later fields.
    Weapon weapon = Weapon::Pipe;
    // Compared only for self-deaths. It is false for a bot that got stuck and true for the other
    // self-deaths in the tables.
    bool suicide = false;
    // Names added to KnownNames before the line is read. Left empty, the row shows which reading
    // wins when no name can decide.
    std::vector<std::string> known = {};
};

// GoogleTest prints a parameter through this operator when it describes a test. It must stay in
// the namespace of LineCase to be found; otherwise the output falls back to a dump of raw bytes.
std::ostream& operator<<(std::ostream& out, const LineCase& c) {
    return out << c.name;
}

class ReadMatchLineTest : public ::testing::TestWithParam<LineCase> {};

// The kind is checked first because it decides which other fields mean anything. Text is then
// compared for every kind but Nothing, killer and weapon for kills, and the suicide flag for
// self-deaths.
TEST_P(ReadMatchLineTest, ReadsTheLine) {
    const LineCase& c = GetParam();
    // Built afresh for each row, so a name known in one case can't tip the reading of an ambiguous
    // line in another.
    KnownNames known;
    for (const std::string& name : c.known) known.Add(name);
    const LineEvent event = ReadMatchLine(c.line, known);
    EXPECT_EQ(event.kind, c.kind);
    // For an ignored line only the kind is promised; whatever the other fields hold is not tested.
    if (c.kind == LineKind::Nothing) return;
    EXPECT_EQ(event.text, c.text);
    if (c.kind == LineKind::Kill) {
        EXPECT_EQ(event.killer, c.killer);
        // Comparing the keys makes a mismatch print words such as rocket instead of enum values.
        // Nothing is lost by it, as KeysInTableOrder pins a different key for each weapon.
        EXPECT_EQ(WeaponKey(event.weapon), WeaponKey(c.weapon));
    }
    if (c.kind == LineKind::SelfDeath) {
        EXPECT_EQ(event.suicide, c.suicide);
    }
}

constexpr auto kKill = LineKind::Kill;
constexpr auto kSelf = LineKind::SelfDeath;
constexpr auto kNothing = LineKind::Nothing;

// The values in a row follow the field order of LineCase, so a new field put in the middle would
// shift them. Some literals are split after an escape such as \x02 because the A of Ann is a hex
// digit and would be read as part of the escape. That row also shows that known names match by how
// they are shown: \x01 and \x02 differ as bytes, yet the one makes the other known.
std::vector<LineCase> GeneralCases() {
    // "Ann was mashed by Bob cratered." shows how known names decide. With none known, it is the
    // self-death of "Ann was mashed by Bob". With only "Ann" known, it becomes a kill of Ann by
    // "Bob cratered.". With both "Ann" and "Ann was mashed by Bob" known, the self-death wins
    // again, since its single name is known while the kill has just one of its two. In
    // OverlappingMessages the two " bows to " share a space, so a search that resumes after the
    // whole first match would miss the second.
    return {
        // The console echo of a dedicated server.
        {"EchoRemoved", "[ Bob was minced by Ann's rocket", kKill, "Bob", "Ann", Weapon::Rocket},
        {"OnlyOneEchoRemoved", "[ [ Bob cratered.", kSelf, "[ Bob", {}, {}, true},
        {"EchoAloneIsEmpty", "[ ", kNothing},
        {"BracketWithoutSpaceStays", "[Bob cratered.", kSelf, "[Bob", {}, {}, true},
        // Chat may quote any obituary.
        {"ChatQuotingAKill", ":Ann: Bob was minced by Ann's rocket", kNothing},
        {"TeamChatQuotingASuicide", ":(Ann): Bob cratered.", kNothing},
        {"EchoedChat", "[ :Ann: Bob bows to Ann's Tommygun", kNothing},
        {"ChatQuotingAMapStart", ":Ann: Loading map: kpdm1", kNothing},
        {"ChatOfAOneByteName", ":A: Bob cratered.", kNothing},
        // A name may begin with ":": chat needs ": " after a name.
        {"SmileyNameDies", ":) was mashed by Bob", kKill, ":)", "Bob", Weapon::Pipe},
        {"SmileyNameKills", "Bob was mashed by :-)", kKill, "Bob", ":-)", Weapon::Pipe},
        {"SmileyNameSelfDeath", "[ :-) cratered.", kSelf, ":-)", {}, {}, true},
        {"ColonThenSpaceIsNoChat", ": cratered.", kSelf, ":", {}, {}, true},
        // Map starts and dates.
        {"LoadingMap", "Loading map: kpdm2", LineKind::LoadingMap, "kpdm2"},
        {"LoadingMapBlanksAfter", "[ Loading map: kpdm2 \t ", LineKind::LoadingMap, "kpdm2"},
        {"LoadingMapOfTwoWordsIsNoStart", "[ Loading map: kpdm2 (fast)", kNothing},
        {"LoadingMapWithoutName", "Loading map: ", kNothing},
        {"ClientMap", "Map: kpdm1", LineKind::ClientMap, "kpdm1"},
        {"ClientMapTabInsideIsNoStart", "Map: kp\tdm1", kNothing},
        {"MapOfAKillLineIsAKill", "Map: evil was mashed by B", kKill, "Map: evil", "B",
         Weapon::Pipe},
        {"LowerCaseMapIsNoStart", "map: kpdm1", kNothing},
        {"MapInsideALine", "SpawnServer: kpdm5 Loading map: kpdm5", kNothing},
        {"Date", "Wed Feb 24 21:15:25 2021", LineKind::Date, "Wed Feb 24 21:15:25 2021"},
        {"DatePaddedDay", "[ Sat Feb  6 22:27:03 2021", LineKind::Date, "Sat Feb  6 22:27:03 2021"},
        {"DateShortDay", "Sat Feb 6 22:27:03 2021", LineKind::Date, "Sat Feb 6 22:27:03 2021"},
        {"DateWithMore", "Wed Feb 24 21:15:25 2021 UTC", kNothing},
        {"DateBadWeekday", "Wdd Feb 24 21:15:25 2021", kNothing},
        {"DateBadMonth", "Wed Fbe 24 21:15:25 2021", kNothing},
        {"DateBadTime", "Wed Feb 24 21.15:25 2021", kNothing},
        // Known names.
        {"Entered", "[ Bugsy Steam entered the game", LineKind::Entered, "Bugsy Steam"},
        {"EnteredWithoutName", " entered the game", kNothing},
        {"EnteredIsNoKill", "Ann was mashed by Bob entered the game", LineKind::Entered,
         "Ann was mashed by Bob"},
        // Names with spaces, names inside names, names holding a kill message.
        {"NamesWithSpaces", "Lefty Louie was mashed by Big Tony", kKill, "Lefty Louie", "Big Tony",
         Weapon::Pipe},
        {"NameInsideAnother", "Bobby was minced by Bob's rocket", kKill, "Bobby", "Bob",
         Weapon::Rocket},
        {"KillerHoldsApostropheS", "Ann accepted Bob's Gun's load", kKill, "Ann", "Bob's Gun",
         Weapon::Shotgun},
        // A line that may be read in several ways: the reading whose names entered the game
        // (all of them, then some) wins; else the first one.
        {"SuffixRowBeatsPlainRow", "Ann was mashed by Bob was minced by Cid's rocket", kKill,
         "Ann was mashed by Bob", "Cid", Weapon::Rocket},
        {"KnownVictimOfAPlainRowBeatsTheSuffixRow",
         "Ann was mashed by Bob was minced by Cid's rocket",
         kKill,
         "Ann",
         "Bob was minced by Cid's rocket",
         Weapon::Pipe,
         false,
         {"Ann"}},
        {"KnownKillerOfALaterPlainRow",
         "Bob was mashed by Ann was silenced by Cid",
         kKill,
         "Bob was mashed by Ann",
         "Cid",
         Weapon::Silencer,
         false,
         {"Cid"}},
        {"AllNamesKnownBeatSome",
         "Bob was mashed by Ann was silenced by Cid",
         kKill,
         "Bob",
         "Ann was silenced by Cid",
         Weapon::Pipe,
         false,
         {"Bob was mashed by Ann", "Bob", "Ann was silenced by Cid"}},
        {"KnownVictimBeatsASelfDeathPhrase",
         "Ann was mashed by Bob cratered.",
         kKill,
         "Ann",
         "Bob cratered.",
         Weapon::Pipe,
         false,
         {"Ann"}},
        {"KnownSelfDeathBeatsAKillOfOneKnownName",
         "Ann was mashed by Bob cratered.",
         kSelf,
         "Ann was mashed by Bob",
         {},
         {},
         true,
         {"Ann was mashed by Bob", "Ann"}},
        {"KnownNameShownAlike",
         "\x02"
         "Ann bows to Bob bows to Cid's Tommygun",
         kKill,
         "\x02"
         "Ann bows to Bob",
         "Cid",
         Weapon::Tommygun,
         false,
         {"\x01"
          "Ann bows to Bob"}},
        {"FirstPlainRowInTableOrder", "Ann couldn't co-exist with Bob was mashed by Cid", kKill,
         "Ann couldn't co-exist with Bob", "Cid", Weapon::Pipe},
        {"SeveralSplitsFirstWithoutKnown", "Tom bows to Jim bows to Ann's Tommygun", kKill, "Tom",
         "Jim bows to Ann", Weapon::Tommygun},
        {"SeveralSplitsKnownVictim",
         "Tom bows to Jim bows to Ann's Tommygun",
         kKill,
         "Tom bows to Jim",
         "Ann",
         Weapon::Tommygun,
         false,
         {"Tom bows to Jim"}},
        {"SeveralSplitsKnownKiller",
         "Tom bows to Jim bows to Ann's Tommygun",
         kKill,
         "Tom bows to Jim",
         "Ann",
         Weapon::Tommygun,
         false,
         {"Ann"}},
        {"OverlappingMessages",
         "A bows to bows to B's Tommygun",
         kKill,
         "A bows to",
         "B",
         Weapon::Tommygun,
         false,
         {"A bows to"}},
        {"SelfLineIsNoKill",
         "Ann was mashed by Bob cratered.",
         kSelf,
         "Ann was mashed by Bob",
         {},
         {},
         true},
        {"KillEndingInPeriod", "Ann was maimed by Bob's H.M.G.", kKill, "Ann", "Bob", Weapon::Hmg},
        // What is not a kill.
        {"EmptyVictim", " was mashed by Bob", kNothing},
        {"EmptyKiller", "Ann was minced by 's rocket", kNothing},
        {"EmptyKillerPlain", "Ann was mashed by ", kNothing},
        {"SuffixNotAtTheEnd", "Ann was minced by Bob's rocket!", kNothing},
        {"MessageWithoutSpaces", "Annwas mashed byBob", kNothing},
        {"VoteIsNoKill", "[ Vote AddBot by: Bugsy Steam accepted.", kNothing},
        {"SuicideWithoutPeriod", "Ann cratered", kNothing},
        {"SuicideWithoutName", " cratered.", kNothing},
        {"PhraseGluedToName", "Anncratered.", kNothing},
        {"BotStuckIsLongest",
         "[ KooglepBot_8 bot stuck, suicides.",
         kSelf,
         "KooglepBot_8",
         {},
         {},
         false},
        {"PlainSuicides", "Ann suicides.", kSelf, "Ann", {}, {}, true},
    };
}
INSTANTIATE_TEST_SUITE_P(General, ReadMatchLineTest, ::testing::ValuesIn(GeneralCases()),
                         testing::ByCaseName{});

// Turns a phrase into a test name, since GoogleTest accepts only ASCII letters, digits and
// underscores there. Each run of other characters is dropped and the next letter made upper case:
// "that's gotta hurt" gives ThatSGottaHurt, and "H.M.G." gives HMG.
std::string CaseName(std::string_view words) {
    std::string name;
    bool upper = true;
    for (const char c : words) {
        // Explicit ranges don't depend on the locale and also cope with negative char values,
        // which std::isalnum may not be given.
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            upper = true;
            continue;
        }
        // A digit at the start of a word is kept as it is but still ends the wait for a capital.
        // The cast is there because the arithmetic on chars yields an int.
        name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    return name;
}

// The name has a space in it, so a reader that cut the line at the first blank would return "Mad"
// and fail every row.
std::vector<LineCase> SelfCases() {
    // Written without the closing period, which the loop adds; the period is required, as
    // SuicideWithoutPeriod shows. "bot stuck, suicides" also ends in "suicides", so the longer
    // phrase has to win, or the name would come out as "Mad Dog bot stuck,".
    const std::vector<std::string> phrases = {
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
        "bot stuck, suicides",
    };
    std::vector<LineCase> cases;
    for (const std::string& phrase : phrases) {
        // The last value is the expected suicide flag, true for each phrase except the stuck bot.
        cases.push_back({CaseName(phrase),
                         "Mad Dog " + phrase + ".",
                         kSelf,
                         "Mad Dog",
                         {},
                         {},
                         phrase != "bot stuck, suicides"});
    }
    return cases;
}
INSTANTIATE_TEST_SUITE_P(EverySelfPhrase, ReadMatchLineTest, ::testing::ValuesIn(SelfCases()),
                         testing::ByCaseName{});

// One kill by each weapon, as the game prints them, in the order of its obituary table.
std::vector<LineCase> KillCases() {
    // Victim and killer are the same in every row, so only the message and its weapon vary. Where
    // words follow the killer, as in "Big Tony's cap", the 's and the rest must be cut off to
    // leave "Big Tony".
    const std::vector<std::pair<std::string, Weapon>> kills = {
        {"Sal the Rat was mashed by Big Tony", Weapon::Pipe},
        {"Sal the Rat was severely dented by Big Tony", Weapon::Crowbar},
        {"Sal the Rat was busted by Big Tony's cap", Weapon::Pistol},
        {"Sal the Rat was silenced by Big Tony", Weapon::Silencer},
        {"Sal the Rat accepted Big Tony's load", Weapon::Shotgun},
        {"Sal the Rat bows to Big Tony's Tommygun", Weapon::Tommygun},
        {"Sal the Rat roasted in Big Tony's torch", Weapon::Flamethrower},
        {"Sal the Rat fumbled Big Tony's grenade", Weapon::Grenade},
        {"Sal the Rat was mortally wounded by Big Tony's shrapnel", Weapon::GrenadeSplash},
        {"Sal the Rat was minced by Big Tony's rocket", Weapon::Rocket},
        {"Sal the Rat couldn't escape Big Tony's blast", Weapon::RocketSplash},
        {"Sal the Rat couldn't co-exist with Big Tony", Weapon::Telefrag},
        {"Sal the Rat was maimed by Big Tony's H.M.G.", Weapon::Hmg},
    };
    std::vector<LineCase> cases;
    for (const auto& [line, weapon] : kills) {
        // The 12 skips "Sal the Rat " with its trailing space, so that the test is named after the
        // message alone. Another victim name would need another number here.
        cases.push_back(
            {CaseName(line.substr(12)), line, kKill, "Sal the Rat", "Big Tony", weapon});
    }
    return cases;
}
INSTANTIATE_TEST_SUITE_P(EveryKillRow, ReadMatchLineTest, ::testing::ValuesIn(KillCases()),
                         testing::ByCaseName{});

// Joining the keys into one string checks their spelling, order and number at once. The JSON test
// of the match output expects its weapons in this same order.
TEST(WeaponTest, KeysInTableOrder) {
    std::string keys;
    for (const Weapon weapon : kWeapons) keys += std::string(WeaponKey(weapon)) + ' ';
    EXPECT_EQ(keys,
              "pipe crowbar pistol silencer shotgun tommygun flamethrower grenade grenade_splash "
              "rocket rocket_splash telefrag hmg ");
}

// Shotgun and Hmg tie at 3, and Shotgun wins because it comes earlier in the table, although Hmg
// is filled in first. Rocket has to exceed 3 to take over.
TEST(WeaponTest, FavouriteIsMostFragsEarlierOnATie) {
    PlayerStats player;
    // A player without frags has no favourite, rather than the first weapon of the table with a
    // count of zero.
    EXPECT_FALSE(FavouriteWeapon(player).has_value());
    player.weapons[static_cast<std::size_t>(Weapon::Hmg)] = 3;
    player.weapons[static_cast<std::size_t>(Weapon::Shotgun)] = 3;
    player.weapons[static_cast<std::size_t>(Weapon::Rocket)] = 2;
    EXPECT_EQ(FavouriteWeapon(player), Weapon::Shotgun);
    player.weapons[static_cast<std::size_t>(Weapon::Rocket)] = 4;
    EXPECT_EQ(FavouriteWeapon(player), Weapon::Rocket);
}

TEST(KillDeathTest, TwoDecimalsRoundedHalfUp) {
    struct Case {
        Count frags, deaths;
        std::string text;
    };
    // The halves are the telling rows: 1/8 is 0.125 and gives 0.13, where rounding half to even
    // would give 0.12, and 1/200 is 0.005 and gives 0.01. Just below the half, 1/201 falls to
    // 0.00. With no deaths the frags stand as the ratio, so 7/0 reads 7.00 and nothing is divided
    // by zero.
    for (const Case& c : std::vector<Case>{{3, 2, "1.50"},
                                           {0, 5, "0.00"},
                                           {1, 3, "0.33"},
                                           {2, 3, "0.67"},
                                           {1, 8, "0.13"},
                                           {1, 200, "0.01"},
                                           {1, 201, "0.00"},
                                           {7, 0, "7.00"},
                                           {0, 0, "0.00"},
                                           {1234, 10, "123.40"}}) {
        EXPECT_EQ(FormatKillDeath(c.frags, c.deaths), c.text) << c.frags << "/" << c.deaths;
    }
}

// A pattern has to cover the whole text, so "KooglepBot_*" rejects "xKooglepBot_1", and upper and
// lower case differ.
TEST(GlobTest, MatchesLikeTheShell) {
    struct Case {
        std::string glob, text;
        bool match;
    };
    // A ] placed first in a set is an ordinary member, a [ that is never closed stands for itself,
    // and a backslash takes the meaning from a following star. Both ! and ^ negate a set. The
    // accented rows fail if matching goes byte by byte: Č takes two bytes in UTF-8, so ? would
    // consume only half of it and "ech" would no longer line up.
    for (const Case& c : std::vector<Case>{
             {"KooglepBot_*", "KooglepBot_1", true},
             {"KooglepBot_*", "KooglepBot_", true},
             {"KooglepBot_*", "Koogle", false},
             {"KooglepBot_*", "xKooglepBot_1", false},
             {"*Bot*", "KooglepBot_1", true},
             {"Bot_?", "Bot_1", true},
             {"Bot_?", "Bot_12", false},
             {"Bot_[1-3]", "Bot_2", true},
             {"Bot_[1-3]", "Bot_4", false},
             {"Bot_[!1-3]", "Bot_4", true},
             {"Bot_[^1-3]", "Bot_2", false},
             {"[]]x", "]x", true},
             {"a[b", "a[b", true},
             {"\\*", "*", true},
             {"\\*", "a", false},
             {"bugsy", "Bugsy", false},
             {"*", "", true},
             {"", "", true},
             {"", "a", false},
             {"a*b*c", "aXbYbZc", true},
             {"a*b*c", "aXbYbZ", false},
             {"?ech", "Čech", true},  // one character, two bytes of UTF-8
             {"[Č]ech", "Čech", true},
             {"*ý", "Pepý", true},
         }) {
        EXPECT_EQ(GlobMatches(c.glob, c.text), c.match) << c.glob << " ~ " << c.text;
    }
}

}  // namespace
}  // namespace ostrel::match
