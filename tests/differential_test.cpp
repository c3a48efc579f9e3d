// SPDX-License-Identifier: GPL-3.0-or-later
// The program's run against the plain reference run (support/reference_analysis.h) on many
// random and hand-made logs built to hit the corners of a fast scanner: names that are prefixes
// or suffixes of each other or contain phrases, an empty name, matches at the last byte or past
// position 255, NUL bytes, CR/LF mixtures, LF-only logs, 16 and 17 players; also with the log
// cut in two and the later part's lines numbered first, at any cut and under any limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/classify.h"
#include "analysis/discovery.h"
#include "support/param_name.h"
#include "support/random.h"
#include "support/reference_analysis.h"

namespace ostrel {
namespace {

using testing::DescribeDifference;
using testing::ProductionRun;
using testing::Random;
using testing::ReferenceRun;

// Runs each log through ReferenceRun and ProductionRun and expects DescribeDifference to find
// nothing, so no expected result is written down by hand. The logs come from a list of named cases
// or from LogMaker, which builds one from a seed; CutInTwo derives the run options from a seed in
// the same way. A failure prints what is needed to repeat it: the options through Describe, and
// for random logs also the seed and the log through Escaped, with line ends and unprintable bytes
// made visible.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE9 would be negative and its shifted value would
        // index kHex out of range.
        const auto byte = static_cast<unsigned char>(c);
        // CR and LF are tested first because both also fall under the byte < 0x20 branch.
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte >= 0x7f) {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

void ExpectSameOutcome(std::string_view log) {
    const std::string difference = DescribeDifference(ReferenceRun(log), ProductionRun(log));
    EXPECT_EQ(difference, "") << "log: \"" << Escaped(log) << '"';
}

// Options that cut even a short log in two, with the cut, the chunks and the limits of line
// numbering picked by seed: small chunks give the numbering regions to work on before the last
// one, and small limits make it stop anywhere.
RunOptions CutInTwo(std::uint64_t seed) {
    RunOptions options;
    // Sizes 1 to 23, so a phrase such as "entered the game" is often spread over several chunks.
    options.chunk = 1 + seed % 23;
    // With no minimum size, even the shortest log is cut.
    options.split_from = 0;
    // A share in thousandths, 0 to 1000. As 37 and 1001 have no common factor, 1001 seeds in a row
    // give each share once; seed 28 gives 1036 % 1001 = 35.
    options.split_share = static_cast<unsigned>(seed * 37 % 1001);
    options.parallel = seed % 4 == 0;
    options.kernel = seed % 3 == 0 ? FilterKernel::Portable : FilterKernel::Best;
    // At most one limit is changed for a seed, and a multiple of 5 leaves them all at their
    // defaults. Seed 7 takes the second line and allows 1 + 3 = 4 distinct lines; seed 21 takes
    // this one and allows 0 lines.
    if (seed % 5 == 1) options.limits.lines = seed % 7;
    if (seed % 5 == 2) options.limits.distinct = static_cast<std::uint32_t>(1 + seed % 4);
    if (seed % 5 == 3) options.limits.longest = seed % 30;
    if (seed % 5 == 4) options.limits.bytes = seed % 60;
    return options;
}

// Spells out the values themselves, so that a failing run can be set up by hand without working
// back through the arithmetic of CutInTwo.
std::string Describe(const RunOptions& options) {
    return "chunk " + std::to_string(options.chunk) + ", " +
           (options.kernel == FilterKernel::Portable ? "portable" : "best") + " filter, cut from " +
           std::to_string(options.split_from) + " bytes at " + std::to_string(options.split_share) +
           "/1000, " + (options.parallel ? "two threads" : "one thread") + ", limits " +
           std::to_string(options.limits.lines) + " lines, " +
           std::to_string(options.limits.distinct) + " distinct, " +
           std::to_string(options.limits.longest) + " longest, " +
           std::to_string(options.limits.bytes) + " bytes";
}

// The log is a std::string because it may hold NUL bytes; the name alone is printed for a case.
struct LogCase {
    const char* name;
    std::string log;
    friend void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }
};

class HandMadeLogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(HandMadeLogTest, GivesTheReferenceOutcome) {
    ExpectSameOutcome(GetParam().log);
}

TEST_P(HandMadeLogTest, GivesTheReferenceOutcomeWhenCutInTwoAnywhere) {
    const std::string& log = GetParam().log;
    // Computed once, as the reference run takes no options.
    const testing::RunOutcome expected = ReferenceRun(log);
    // Threads, filter and kind of limit repeat every 60 seeds (4, 3 and 5), so 200 seeds try each
    // combination at least three times, with different cuts.
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        const RunOptions options = CutInTwo(seed);
        const std::string difference = DescribeDifference(expected, ProductionRun(log, options));
        // An ASSERT, so that the first bad seed ends the case instead of up to 200 failures for
        // one cause.
        ASSERT_EQ(difference, "") << Describe(options);
    }
}

// P1 is a prefix of P10 and up, so a line about P16 also matches player 1 at the same position.
std::string Players(int count, std::string_view end = "\r\n") {
    std::string log;
    for (int i = 1; i <= count; ++i) {
        log += "P" + std::to_string(i) + " entered the game";
        log += end;
    }
    return log;
}

using namespace std::string_literals;

// Longer than 255, so that a name after it starts where one byte can no longer hold its position:
// in the PositionsPast255 case Bob stands at 300 and Alice at 603.
const std::string kLong(300, '.');

// A new corner needs only a name and a log, as the reference supplies the outcome. The s suffix in
// the NulBytes case is essential: without it the literal would be read as a C string and end after
// the first A.
INSTANTIATE_TEST_SUITE_P(
    Corners, HandMadeLogTest,
    ::testing::Values(
        LogCase{"PrefixNames",
                "Bob entered the game\r\nBobby entered the game\r\n"
                "Bobby was minced by Bob\r\nBob was minced by Bobby\r\n"
                "Bobby cratered\r\n"},
        LogCase{"SuffixNames",
                "Bobby entered the game\r\nby entered the game\r\n"
                "Bobby was minced by by\r\nby bows to Bobby\r\n"},
        LogCase{"EmptyName",
                "Al entered the game\r\n entered the game\r\nAl cratered\r\n"
                "x was minced by Al\r\n"},
        LogCase{"NameHoldsAPhrase",
                "X entered the game was kicked\r\nX entered the game\r\n"
                "X entered the game cratered\r\nX was minced by X\r\n"},
        LogCase{"NameIsASuicidePhrase",
                "cratered entered the game\r\nBo entered the game\r\n"
                "Bo bows to cratered\r\n"},
        LogCase{"PhraseAtPositionOne", "was kicked\r\nA was kicked\r\nwas kicked by A\r\n"},
        LogCase{"PhraseEndsAtTheLastByte", "A entered the game\r\nB entered the game"},
        LogCase{"NameEndsAtTheLastByte", "A entered the game\r\nB entered the game\r\nB bows to A"},
        LogCase{"SuicideAtTheLastByte", "A entered the game\r\nA cratered"},
        LogCase{"OneByteAfterTheLastCr", "A entered the game\r\nB entered the game\rX"},
        LogCase{"PhraseAcrossALineEnd",
                "A entered the game\r\nB was kic\r\nked\r\n"
                "A was mortally\r\n wounded by B\r\nA crat\r\nered\r\n"},
        LogCase{"PositionsPast255", "Alice entered the game\r\nBob entered the game\r\n" + kLong +
                                        "Bob" + kLong + "Alice\r\n" + kLong +
                                        "Alice bows to Bob\r\n"},
        LogCase{"NameAfterPosition255", "Alice entered the game\r\n" + kLong +
                                            " entered the game\r\n" + kLong +
                                            " was minced by Alice\r\n"},
        LogCase{"NulBytes",
                "A\0B entered the game\r\nA entered the game\r\n"
                "A\0B was minced by A\r\nA\0 cratered\r\n"s},
        LogCase{"LfInsideACrLine",
                "A entered the game\r\n\nB entered the game\r\n"
                "\nB bows to A\r\nA\nB bows to A\r\n"},
        LogCase{"NameStartingWithLf",
                "\r\n\nB entered the game\r\n\nB bows to C\r\n"
                "C entered the game\r\nX\nB bows to C\r\n"},
        LogCase{"LfOnlyLog",
                "A entered the game\nB entered the game\nA was minced by B\nB cratered"},
        LogCase{"LfOnlyStartsWithLf", "\nA entered the game\n"},
        LogCase{"LfOnlyBlankLines", "A entered the game\n\n\nB bows to A\n\n"},
        LogCase{"CrOnlyLines", "A entered the game\rB entered the game\rB bows to A\r"},
        LogCase{"EmptyLineStopsDiscovery", "A entered the game\r\n\r\rB entered the game\r\n"},
        LogCase{"SixteenPlayers", Players(16) + "P16 was minced by P1\r\n"},
        LogCase{"SeventeenPlayers", Players(17)},
        LogCase{"SeventeenPlayersLfOnly", Players(17, "\n")},
        LogCase{"NoPhraseAtAll", "Loading map\r\nBob cratered\r\n"},
        LogCase{"UnlistedSuicideAfterFrags",
                "A entered the game\r\nB entered the game\r\nB bows to A\r\nC cratered\r\n"
                "A bows to B\r\n"}),
    testing::ByCaseName());

// Copied from the program's own phrase tables, so a phrase added there turns up in the random logs
// without a change here.
const std::vector<std::string> kPresence(PresencePhrases.begin(), PresencePhrases.end());
const std::vector<std::string> kSuicide(SuicidePhrases.begin(), SuicidePhrases.end());
// Pieces that almost make a phrase, and sometimes do when they meet: "was ", "kick" and "ed" join
// to "was kicked".
const std::vector<std::string> kFiller = {" ",  "'s rocket", ": ",    "was ",        "kick",
                                          "ed", "by",        "blew ", "tripped on ", "crat",
                                          "\t", "lol",       "."};
// The parts overlap on purpose: Bob, Bobby, ob and b contain each other, and "was", "cratered" and
// "bows to" also occur in phrases. The part with a NUL byte needs its length given, or it would be
// empty.
const std::vector<std::string> kNameParts = {
    "Bob", "Bobby", "ob",  "b",        "Al",      "Alice",  "lice",
    "x",   "X",     "was", "cratered", "bows to", "\xe9va", std::string("\0z", 2),
    "Bo",  "by"};
// The first entry must stay CR LF, since LineEnd uses it as the usual end. Repeating it fills four
// of the eight places, so the odd ends stay rare even when one is picked from the list.
const std::vector<std::string> kLineEnds = {"\r\n", "\r\n", "\r\n",   "\r\n",
                                            "\r",   "\n",   "\r\n\n", "\r\r\n"};

// Builds one log from a seed. The names are drawn in the constructor and the lines in Make, all
// from the one generator, so adding or moving a draw changes the logs that existing seeds give.
class LogMaker {
  public:
    explicit LogMaker(std::uint64_t seed) : random_(seed) { MakeNames(); }

    std::string Make() {
        std::string log;
        const std::size_t lines = 1 + random_.Below(40);
        for (std::size_t i = 0; i < lines; ++i) {
            log += Line(i);
            log += LineEnd();
        }
        // Comes before the CRs are erased, so that a log with LF ends has none left in its tail
        // either.
        Finish(log);
        if (random_.Chance(25)) std::erase(log, '\r');  // a log with LF ends
        return log;
    }

  private:
    void MakeNames() {
        // Up to 18 names, so that some logs pass the limit of 16 players.
        const std::size_t count = random_.Chance(15) ? 15 + random_.Below(4) : 1 + random_.Below(6);
        for (std::size_t i = 0; i < count; ++i) {
            std::string name = random_.Pick(kNameParts);
            if (random_.Chance(30)) name += random_.Pick(kNameParts);
            // The empty name is drawn rarely because it matches in any line and takes part in each
            // classification.
            if (random_.Chance(5)) name.clear();
            // Puts whatever follows the name beyond position 255.
            if (random_.Chance(3)) name = std::string(260, 'n') + name;
            // No part holds a digit, so the index makes all names of a large set differ. Without
            // it, names drawn from so few parts would often repeat, and fewer logs would pass the
            // limit of 16.
            if (count > 6) name += std::to_string(i);
            names_.push_back(name);
        }
    }

    const std::string& Name() { return random_.Pick(names_); }

    // May return an empty string, when it draws no parts. The run of 250 to 269 dashes moves the
    // text after it to just around position 255.
    std::string Filler() {
        std::string text;
        const std::size_t parts = random_.Below(4);
        for (std::size_t i = 0; i < parts; ++i) text += random_.Pick(kFiller);
        if (random_.Chance(5)) text += std::string(250 + random_.Below(20), '-');
        return text;
    }

    std::string Line(std::size_t index) {
        // The first lines mostly introduce players, so that most logs reach the tally.
        if (index < names_.size() && random_.Chance(80)) {
            // Each name is introduced at most once here, by the line of its own index, so players
            // tend to get their numbers in the order of names_.
            return names_[index] + " " + random_.Pick(kPresence) + Filler();
        }
        switch (random_.Below(6)) {
            case 0:
                // Names on both sides of a presence phrase, with filler that may itself hold a
                // piece of one.
                return Name() + Filler() + random_.Pick(kPresence) + Filler() + Name() + Filler();
            case 1:
                return Filler() + Name() + Filler() + random_.Pick(kSuicide) + Filler();
            case 2:
                // Chat: two names in a line that needs no phrase at all, which still counts as a
                // frag.
                return ":" + Name() + ": " + Filler() + Name() + Filler();
            case 3:
                return Filler() + Name() + " " + random_.Pick(kPresence) + Filler();
            case 4:
                return random_.Chance(5) ? std::string() : Filler();
            default:
                return Name() + " was minced by " + Name() + "'s rocket";
        }
    }

    const std::string& LineEnd() {
        return random_.Chance(90) ? kLineEnds[0] : random_.Pick(kLineEnds);
    }

    // The end of the text, where the reader has its own rules.
    void Finish(std::string& log) {
        switch (random_.Below(5)) {
            case 0:
                // A last line with no line end, so the phrase stops at the very last byte.
                log += Name() + " " + random_.Pick(random_.Chance(50) ? kPresence : kSuicide);
                break;
            case 1:
                // Cuts up to three bytes, which can take a line end apart or remove it with the
                // end of a phrase. The min keeps a log shorter than the cut from wrapping below
                // zero: it becomes empty.
                log.resize(log.size() - std::min(log.size(), random_.Below(4)));
                break;
            case 2:
                // Any byte value, so a lone CR, LF or NUL can follow the last line end.
                log += static_cast<char>(random_.Below(256));
                break;
            default:
                break;
        }
    }

    Random random_;
    std::vector<std::string> names_;
};

// How the program runs a random log: as it always does; streamed in chunks of any size, which
// cut lines, names and phrases, with the portable filter of machines without a vector unit or
// the best one; or cut in two (CutInTwo).
struct RandomLogCase {
    const char* name;
    std::uint64_t logs;                                        // made from the seeds 1 to logs
    // A plain function pointer, so the lambdas given below cannot capture anything; the options
    // depend on the seed alone.
    std::optional<RunOptions> (*options)(std::uint64_t seed);  // none: the usual run
    friend void PrintTo(const RandomLogCase& c, std::ostream* os) { *os << c.name; }
};

class RandomLogTest : public ::testing::TestWithParam<RandomLogCase> {};

TEST_P(RandomLogTest, GivesTheReferenceOutcome) {
    const RandomLogCase& c = GetParam();
    // Counts logs whose reference run has results, and so measures what LogMaker produces, not the
    // program under test.
    std::uint64_t tallied = 0;
    for (std::uint64_t seed = 1; seed <= c.logs; ++seed) {
        const std::string log = LogMaker(seed).Make();
        const testing::RunOutcome expected = ReferenceRun(log);
        const std::optional<RunOptions> options = c.options(seed);
        const std::string difference = DescribeDifference(
            expected, options ? ProductionRun(log, *options) : ProductionRun(log));
        ASSERT_EQ(difference, "") << "seed " << seed << (options ? ", " + Describe(*options) : "")
                                  << ", log: \"" << Escaped(log) << '"';
        if (HasResults(expected.record)) ++tallied;
    }
    // Logs that stop in discovery never exercise the tally; most must get through.
    EXPECT_GT(tallied, c.logs / 2);
}

INSTANTIATE_TEST_SUITE_P(
    RandomLogs, RandomLogTest,
    ::testing::Values(RandomLogCase{"UsualRun", 4000,
                                    [](std::uint64_t) { return std::optional<RunOptions>(); }},
                      RandomLogCase{"AnyChunkSizeAndFilter", 1500,
                                    [](std::uint64_t seed) {
                                        // The two values are positional and rely on chunk and
                                        // kernel being the first members of RunOptions. Sizes run
                                        // from 1 to 70, odd ones with the portable filter and even
                                        // ones with the best: seed 71 gives chunk 2 and the best
                                        // filter.
                                        return std::optional<RunOptions>(RunOptions{
                                            1 + seed % 70, seed % 2 == 0 ? FilterKernel::Portable
                                                                         : FilterKernel::Best});
                                    }},
                      RandomLogCase{"CutInTwo", 3000,
                                    [](std::uint64_t seed) {
                                        // The same seed makes both the log and its cut, so the
                                        // seed in a failure is enough to get both back.
                                        return std::optional<RunOptions>(CutInTwo(seed));
                                    }}),
    testing::ByCaseName());

}  // namespace
}  // namespace ostrel
