// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/match_html.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <regex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "match/match_analysis.h"
#include "match/match_stats.h"
#include "report/markup.h"
#include "report/text_blocks.h"
#include "support/param_name.h"
#include "support/text_count.h"

namespace ostrel {
namespace {

using testing::CountOf;

using match::Match;
using match::MatchStats;
using match::PlayerStats;
using match::TotalsRow;
using match::Weapon;

// Gives the player a best streak and a tommygun count that both equal frags, so the weapon counts
// add up to the frags. A test that wants other weapons must first clear the array, as the one with
// Alice does.
PlayerStats Player(std::string name, match::Count frags, match::Count deaths,
                   match::Count suicides) {
    PlayerStats player;
    player.name = std::move(name);
    player.frags = frags;
    player.deaths = deaths;
    player.suicides = suicides;
    player.best_streak = frags;
    player.weapons[static_cast<std::size_t>(Weapon::Tommygun)] = frags;
    return player;
}

// Two players who fragged each other, under the given names, in one match of the given file:
// each the other's rival, and the first holds a record.
MatchStats TwoPlayers(const std::string& name, const std::string& other, const std::string& file) {
    // The counts are mirrored by hand: 3 frags here are the other's 3 deaths, and the other's 1
    // frag is the death here. The page tests below look for these numbers, such as "(3)" for a
    // nemesis, so changing one means changing them together.
    PlayerStats first = Player(name, 3, 1, 0);
    first.fragged[other] = 3;
    first.nemesis = match::Rival{other, 1};
    first.victim = match::Rival{other, 3};
    PlayerStats second = Player(other, 1, 3, 1);
    second.fragged[name] = 1;
    second.nemesis = match::Rival{name, 3};
    second.victim = match::Rival{name, 1};
    MatchStats stats;
    // The last list holds killer, victim and count, the first two as indexes into the players just
    // before it: {0, 1, 3} is the first player fragging the second 3 times. It has to agree with
    // the fragged maps above.
    stats.matches.push_back(
        {file, "kpdm1", "Wed Feb 24 21:15:25 2021", {first, second}, {{0, 1, 3}, {1, 0, 1}}});
    // The rivals are repeated in the totals, which is why the tests find each rival's cell twice
    // on a page with one match.
    stats.totals = {{name, 3, 1, 0, 1, first.nemesis, first.victim},
                    {other, 1, 3, 1, 1, second.nemesis, second.victim}};
    stats.records = {{match::RecordKind::MostFrags, Weapon::Pipe, 3, name, "kpdm1", file}};
    return stats;
}

struct EscapeCase {
    std::string name;
    // A view of a string literal, so it needs no owner. It is made from a plain pointer and ends
    // at the first zero byte, so a case with a zero inside would be cut there.
    std::string_view input;
    std::string_view expected;
};

// Text made at run time becomes markup only through the escaper: none of these compiles.
static_assert(!std::is_constructible_v<Markup, std::string>);
static_assert(!std::is_constructible_v<Markup, std::string_view>);
// A pointer says nothing about where its text came from, so it is refused, while the reference to
// an array that a literal gives is accepted below.
static_assert(!std::is_constructible_v<Markup, const char*>);
static_assert(!std::is_convertible_v<std::string, Markup>);
// A literal of the program is markup as written.
static_assert(std::is_convertible_v<const char (&)[5], Markup>);

class EscapeHtmlTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeHtmlTest, GivesTextThatIsSafeInElementsAndAttributes) {
    EXPECT_EQ(EscapeHtml(GetParam().input).str(), GetParam().expected);
}

// Malformed input gives one replacement character for each bad byte: the overlong slash has two
// bytes and gives two, the surrogate three. A well-formed control character gives one for the
// whole character, so the two bytes of C2 85 become one. In the cut sequence the "<" after the two
// stray bytes must still be escaped, not swallowed as the missing third byte.
INSTANTIATE_TEST_SUITE_P(
    Table, EscapeHtmlTest,
    ::testing::Values(
        EscapeCase{"plain", "yakumo", "yakumo"},
        EscapeCase{"markup", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        EscapeCase{"quotes_and_ampersand", "a\"b'c&d", "a&quot;b&#39;c&amp;d"},
        EscapeCase{"already_escaped_stays_visible", "&amp;", "&amp;amp;"},
        EscapeCase{"czech_letters_kept", "Hr\xC3\xA1\xC4\x8D", "Hr\xC3\xA1\xC4\x8D"},
        EscapeCase{"replacement_character_kept", "a\xEF\xBF\xBD", "a\xEF\xBF\xBD"},
        EscapeCase{"four_byte_character_kept", "\xF0\x9F\x94\xAB", "\xF0\x9F\x94\xAB"},
        EscapeCase{"windows_1250_byte", "Hr\xE1\xE8", "Hr\xEF\xBF\xBD\xEF\xBF\xBD"},
        EscapeCase{"overlong_slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        EscapeCase{"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        EscapeCase{"cut_sequence_then_markup", "\xE2\x82<", "\xEF\xBF\xBD\xEF\xBF\xBD&lt;"},
        EscapeCase{"control_characters", "a\nb\x1B\x7F",
                   "a\xEF\xBF\xBD"
                   "b\xEF\xBF\xBD\xEF\xBF\xBD"},
        EscapeCase{"c1_control", "\xC2\x85", "\xEF\xBF\xBD"}),
    testing::ByCaseName());

// Hostile names as the log has them (bytes, Windows-1250), and what the page must show.
struct NameCase {
    // The same bytes that EscapeHtml turns into replacement characters are decoded as Windows-1250
    // when they come from a player's name: E1 E8 is shown as two Czech letters here. Only then
    // does the escaping show in the expected text.
    std::string name;
    std::string_view raw;
    std::string_view shown;
};

class HostileNameTest : public ::testing::TestWithParam<NameCase> {};

// The names of the page's elements, opening and closing, in order.
std::vector<std::string> TagNames(const std::string& page) {
    // Matches a "<" only if a letter follows, with or without a slash, so the doctype and escaped
    // text are passed over. It is static so that the pattern is compiled once and not for each
    // page.
    static const std::regex tag("<(/?[A-Za-z][A-Za-z0-9-]*)");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), tag);
         it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1].str());
    }
    return names;
}

// Renders one hostile name in each place where the page puts a name and counts the exact
// surroundings. An exact count catches both a place that escapes differently and one that drops
// the name.
TEST_P(HostileNameTest, ShowsTheNameAsTextInCellsChartsAndAttributes) {
    const std::string name(GetParam().raw);
    const std::string shown(GetParam().shown);
    const std::string page = FormatMatchHtml(TwoPlayers(name, "Other", "a.log"));

    // The page leaves out closing cell tags, so the next "<td>" marks where the name ends. Without
    // it a name with text added after it would pass too.
    EXPECT_EQ(CountOf(page, "<td class=name>" + shown + "<td>"), 3U)
        << "ranking, totals and records";
    // The other player's nemesis is this name with 3 frags, hence "(3)"; the victim check below
    // looks for "(1)" for the single frag the other way.
    EXPECT_EQ(CountOf(page, "<td>" + shown + " (3)<"), 2U)
        << "the other's nemesis in the match and the totals";
    EXPECT_EQ(CountOf(page, "<td>" + shown + " (1)<"), 2U) << "the other's favourite victim";
    // The name sits inside a quoted attribute here, so a quote left as it is would end the value
    // early and the text would no longer match.
    EXPECT_EQ(CountOf(page, "title=\"" + shown + "\""), 1U) << "matrix column";
    // Rows of the matrix carry the rank before the name, which tells them from the rows of the
    // weapons table, checked next, that have the bare name.
    EXPECT_EQ(CountOf(page, "<th scope=row>1. " + shown + "<td"), 1U) << "matrix row";
    EXPECT_EQ(CountOf(page, "<th scope=row>" + shown + "<td>"), 1U) << "frags by weapon";
    // The 3 is the score, 3 frags less 0 suicides. The titles of the weapon bars hold weapon names
    // instead and do not add to this count.
    EXPECT_EQ(CountOf(page, "<title>" + shown + ": 3</title>"), 2U) << "score and totals charts";
    // Nothing of the name became markup: the page has the elements of a page with a plain name.
    EXPECT_EQ(TagNames(page), TagNames(FormatMatchHtml(TwoPlayers("a", "Other", "a.log"))));
}

// Some literals are split in two because a hex escape takes in each hex digit that follows:
// "\x81Byte" would read the B as part of the number. The byte 81 has no character in Windows-1250
// and becomes a replacement character.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileNameTest,
    ::testing::Values(NameCase{"img_onerror", "<img src=x onerror=alert(1)>",
                               "&lt;img src=x onerror=alert(1)&gt;"},
                      NameCase{"script", "<script>alert(\"x\")</script>",
                               "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"},
                      NameCase{"attribute_breakout", "\"><svg onload=alert(2)>",
                               "&quot;&gt;&lt;svg onload=alert(2)&gt;"},
                      NameCase{"single_quote_breakout", "' onmouseover='alert(4)",
                               "&#39; onmouseover=&#39;alert(4)"},
                      NameCase{"ampersand_entity", "Tom &amp; &lt;Jerry&gt;",
                               "Tom &amp;amp; &amp;lt;Jerry&amp;gt;"},
                      NameCase{"windows_1250", "Hr\xE1\xE8 \x8Eluv",
                               "Hr\xC3\xA1\xC4\x8D \xC5\xBDluv"},
                      NameCase{"undefined_byte",
                               "Bad\x81"
                               "Byte",
                               "Bad\xEF\xBF\xBD"
                               "Byte"},
                      NameCase{"comment_and_cdata", "<!--<![CDATA[", "&lt;!--&lt;![CDATA["},
                      NameCase{"style_end", "</style><style>*{background:url(http://x/)}",
                               "&lt;/style&gt;&lt;style&gt;*{background:url(http://x/)}"}),
    testing::ByCaseName());

// File names are not decoded as Windows-1250 the way player names are: the byte E1 becomes a
// replacement character here, though in a name it is a letter. The markup in the file name is
// still escaped, in the heading and in the page's title.
TEST(MatchHtmlTest, FileNamesThatAreNotUtf8ShowReplacementCharacters) {
    const std::string page = FormatMatchHtml(TwoPlayers("a", "b", "logs/z\xE1pas<1>.log"));
    EXPECT_NE(page.find("<span class=file>logs/z\xEF\xBF\xBDpas&lt;1&gt;.log</span>"),
              std::string::npos);
    EXPECT_NE(page.find("<title>Match report: logs/z\xEF\xBF\xBDpas&lt;1&gt;.log</title>"),
              std::string::npos);
}

// Every reference of the page points inside it: no src, no href but "#...", no @import, no url().
TEST(MatchHtmlTest, RefersToNothingOutsideThePage) {
    // The addresses stand in the names and the file, where the page may show them as text. So the
    // checks below look at attributes and the style sheet, and not for "http" anywhere on the
    // page.
    MatchStats stats =
        TwoPlayers("<img src=\"http://x/a.png\">", "<a href=\"http://x/\">b</a>", "http://x/f.log");
    stats.matches.push_back(stats.matches.front());
    const std::string page = FormatMatchHtml(stats);

    // Takes opening tags up to the first ">", so a raw ">" inside an attribute's value would cut
    // the element short and hide the attributes after it.
    const std::regex tag("<[A-Za-z][^>]*>");
    // Values quoted or not.
    const std::regex attribute(R"re(\s([A-Za-z:-]+)\s*=\s*(?:"([^"]*)"|([^\s"'=<>`]+)))re");
    // Counted so that the loop cannot pass by finding no link at all.
    std::size_t links = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), tag);
         it != std::sregex_iterator(); ++it) {
        // Kept in a variable because the attribute iterator and its matches point into the string;
        // a temporary would be gone before the loop reads them.
        const std::string element = it->str();
        for (auto a = std::sregex_iterator(element.begin(), element.end(), attribute);
             a != std::sregex_iterator(); ++a) {
            const std::string key = (*a)[1].str();
            // Group 2 is a quoted value and group 3 an unquoted one. An empty quoted value still
            // counts as matched, so the test is on matched and not on the text being empty.
            const std::string value = (*a)[2].matched ? (*a)[2].str() : (*a)[3].str();
            EXPECT_NE(key, "src") << element;
            EXPECT_NE(key, "srcset") << element;
            EXPECT_NE(key, "action") << element;
            EXPECT_NE(key, "xlink:href") << element;
            if (key == "href") {
                ++links;
                // An empty value gives an empty string here, which fails the check without
                // throwing.
                EXPECT_EQ(value.substr(0, 1), "#") << element;
            }
        }
    }
    EXPECT_GT(links, 0U);
    const std::size_t style = page.find("<style>");
    const std::string sheet = page.substr(style, page.find("</style>") - style);
    EXPECT_EQ(sheet.find("@import"), std::string::npos);
    EXPECT_EQ(sheet.find("url("), std::string::npos);
    EXPECT_EQ(CountOf(page, "<link"), 0U);
    // This policy makes the browser refuse any kind of load the page does not expressly allow, a
    // second barrier beside the absence of outside references.
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
}

// Builds the statistics by hand with numbers that differ from column to column where possible, so
// that swapped columns would show. The second match lacks a map, a start time and kills, to cover
// what the page writes in their place.
TEST(MatchHtmlTest, ShowsEveryMatchWithItsTablesAndChartsAndTheTotals) {
    PlayerStats alice = Player("Alice", 5, 2, 1);
    // Player() has put all 5 frags on the tommygun. They are cleared so that rocket 3 and hmg 2
    // make up the 5.
    alice.weapons = {};
    alice.weapons[static_cast<std::size_t>(Weapon::Rocket)] = 3;
    alice.weapons[static_cast<std::size_t>(Weapon::Hmg)] = 2;
    alice.best_streak = 4;
    alice.nemesis = match::Rival{"Bob", 2};
    alice.victim = match::Rival{"Bob", 5};
    PlayerStats bob = Player("Bob", 2, 5, 3);  // score -1
    MatchStats stats;
    stats.matches.push_back(
        {"a.log", "kpdm1", "Wed Feb 24 21:15:25 2021", {alice, bob}, {{0, 1, 5}, {1, 0, 2}}});
    stats.matches.push_back({"b.log", "", std::nullopt, {Player("Carol", 1, 0, 0)}, {}});
    // The totals are given ranked by score, 4, 1 and -1. Their rivals are left empty, which gives
    // the two empty cells at the end of Alice's row below.
    stats.totals = {
        {"Alice", 5, 2, 1, 1, {}, {}}, {"Carol", 1, 0, 0, 1, {}, {}}, {"Bob", 2, 5, 3, 1, {}, {}}};
    // The weapon of a streak record is not shown: Pipe does not appear in the row expected below.
    // For a record of weapon frags it is part of the heading, "Most frags with hmg".
    stats.records = {{match::RecordKind::LongestStreak, Weapon::Pipe, 4, "Alice", "kpdm1", "a.log"},
                     {match::RecordKind::WeaponFrags, Weapon::Hmg, 2, "Alice", "", "b.log"}};
    const std::string page = FormatMatchHtml(stats);

    // The space after the class belongs to the pattern: an id follows in a finished match, while
    // an open one has a quoted class with two words.
    EXPECT_EQ(CountOf(page, "<section class=match "), 2U);
    EXPECT_EQ(CountOf(page, "class=\"chart score-chart\""), 2U);
    EXPECT_EQ(CountOf(page, "class=\"chart totals-chart\""), 1U);
    EXPECT_EQ(CountOf(page, "<table class=matrix>"), 2U);
    EXPECT_NE(page.find("<span class=map>kpdm1</span>"), std::string::npos);
    EXPECT_NE(page.find("<b>Started:</b> Wed Feb 24 21:15:25 2021"), std::string::npos);
    EXPECT_NE(page.find("<b>Started:</b> unknown"), std::string::npos);

    // Alice's row: rank, name, score, frags, deaths, suicides, K/D, best streak, favourite,
    // nemesis, favourite victim; Bob has none of those.
    const std::string kd = match::FormatKillDeath(5, 2);
    // The score is 5 frags less 1 suicide, 4. The cell for kills per death holds 5 / 2 unrounded
    // in data-v, and its visible text comes from FormatKillDeath so that the test does not fix
    // that format. The "<tr>" at the end starts Bob's row, so nothing can follow Bob (5).
    EXPECT_NE(page.find("<tr>\n<td>1<td class=name>Alice<td>4<td>5<td>2<td>1<td data-v=2.500000>" +
                        kd + "<td>4<td>rocket<td>Bob (2)<td>Bob (5)<tr>"),
              std::string::npos);
    // Bob is the last row, so his two empty rival cells stand right before the end of the table.
    EXPECT_NE(page.find("<td>tommygun<td><td></table>"), std::string::npos);
    // A negative score draws its bar left of zero.
    EXPECT_NE(page.find("<rect class=neg "), std::string::npos);
    // The matrix: Alice fragged Bob 5 times, the most of the match, in full shade.
    EXPECT_NE(page.find("<td style=--h:1>5"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"zero self\">0"), std::string::npos);
    // Frags by weapon, as bar pieces and as text.
    EXPECT_NE(page.find("<td>rocket 3, hmg 2<tr>"), std::string::npos);
    EXPECT_NE(page.find("<title>rocket: 3</title>"), std::string::npos);

    // Totals in the given (ranked) order, with matches played.
    const std::size_t totals = page.find("<section id=totals>");
    // Stops the test here, because the searches below start at this position and mean nothing
    // without it.
    ASSERT_NE(totals, std::string::npos);
    // The search starts at the totals, past the match's own ranking, which has a row for Alice
    // that begins the same way.
    const std::size_t alice_row =
        page.find("<td>1<td class=name>Alice<td>4<td>5<td>2<td>1<td>1<td><td><tr>", totals);
    const std::size_t carol_row = page.find("<td>2<td class=name>Carol<td>", totals);
    const std::size_t bob_row = page.find("<td>3<td class=name>Bob<td>-1<td>", totals);
    // A row that is not found gives npos, the largest value. The two comparisons together with the
    // check that Bob's row was found therefore prove that all three rows exist, and in this order.
    EXPECT_LT(alice_row, carol_row);
    EXPECT_LT(carol_row, bob_row);
    EXPECT_NE(bob_row, std::string::npos);

    // The records after the totals, with the map "(none)" where a match had none.
    const std::size_t records = page.find("<section id=records>");
    EXPECT_LT(totals, records);
    EXPECT_NE(page.find("<tr>\n<th scope=row>Longest streak<td>4<td class=name>Alice<td>kpdm1<td "
                        "class=file>a.log<tr>",
                        records),
              std::string::npos);
    // The record has an empty map, shown as "(none)". The closing table tag shows that it is the
    // last row, in the order given.
    EXPECT_NE(page.find("<tr>\n<th scope=row>Most frags with hmg<td>2<td class=name>Alice<td>(none)"
                        "<td class=file>b.log</table>",
                        records),
              std::string::npos);
    EXPECT_NE(page.find("<a href=#records>Records</a>"), std::string::npos);
}

// A match's who fragged whom as the page shows it.
struct ShownMatrix {
    std::string others;                // the line under it that says who the Others are
    std::vector<std::string> columns;  // the victims' names (their titles), then "Others"
    std::vector<std::string> rows;     // the killers' names, then "Others"
    // Indexed by row and then column, killer before victim, in the order of rows and columns.
    std::vector<std::vector<match::Count>> cells;
};

// The text between the first begin at or after from and the end after it.
std::string Between(const std::string& text, const std::string& begin, const std::string& end,
                    std::size_t from = 0) {
    // Returns an empty string if begin is missing. If end is missing, the length becomes huge and
    // substr cuts it to the rest of the text.
    const std::size_t start = text.find(begin, from);
    if (start == std::string::npos) return {};
    const std::size_t inside = start + begin.size();
    return text.substr(inside, text.find(end, inside) - inside);
}

std::vector<std::string> AllOf(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        // Gives the first group if it took part in the match, else the second, so a pattern can
        // have two alternatives that each capture a name. A pattern with one group works as long
        // as that group takes part in each match.
        found.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    }
    return found;
}

// Reads the first matrix of the page back into names and numbers, so that a test can compare the
// whole table at once. It follows the exact markup and must change with it.
ShownMatrix MatrixOf(const std::string& page) {
    const std::string table = Between(page, "<table class=matrix>", "</table>");
    ShownMatrix matrix;
    // Stays empty if there is no such line, which is what the case without Others expects. The
    // search runs on to the end of the page, so this holds for pages with a single match.
    matrix.others = Between(page, "</table></div>\n<p class=\"meta others\">", "\n",
                            page.find("<table class=matrix>"));
    // A player's column shows a number and has the name in its title, taken by the first group;
    // the Others' column has no title and is taken by the second.
    matrix.columns =
        AllOf(Between(table, "<thead>", "<tbody>"),
              std::regex(R"re(<th scope=col title="([^"]*)">\d+|<th scope=col>(Others))re"));
    const std::string row_start = "<tr>\n<th scope=row>";
    for (std::size_t at = table.find(row_start); at != std::string::npos;) {
        const std::size_t next = table.find(row_start, at + 1);
        // For the last row next is npos, and the length that comes out is cut to the end of the
        // table.
        const std::string row = table.substr(at + row_start.size(), next - at - row_start.size());
        const std::string head = row.substr(0, row.find("<td"));
        // Drops the rank: "12. P12" becomes "P12". Only the first ". " is cut at, so a name that
        // contains one stays whole. The Others have no rank.
        matrix.rows.push_back(head == "Others" ? head : head.substr(head.find(". ") + 2));
        auto& cells = matrix.cells.emplace_back();
        for (const std::string& cell : AllOf(row, std::regex("<td[^>]*>(-?[0-9]+)"))) {
            // Cells are read in the order of the markup, whatever style or class they carry, so
            // their position gives the victim.
            cells.push_back(std::stoll(cell));
        }
        at = next;
    }
    return matrix;
}

struct Kill {
    std::string killer;
    std::string victim;
};

// "P01", "P02", ...
std::string PlayerName(int number) {
    // Filled with zeros and larger than the names in use. At least two digits are written, so
    // player 1 is "P01", and the string returned ends at the first zero.
    std::array<char, 16> name{};
    std::snprintf(name.data(), name.size(), "P%02d", number);
    return name.data();
}

// A match of players P01, P02, ..., who rank in that order: each frags the next one (the last
// the first), three times fewer than the one before. Each bot frags the last player and
// another bot, and is fragged by the second and the last player.
std::vector<Kill> RankedKills(int players, int bots) {
    std::vector<Kill> kills;
    for (int p = 1; p <= players; ++p) {
        // P01 frags 127 times, P02 124 and P35 25. The bots add one frag each to the second and
        // the last player, and the step of 3 leaves room for two bots without a tie: 124 + 2 is
        // still below 127. From player 44 on the count would be negative and the loop would not
        // run.
        for (int k = 0; k < 130 - 3 * p; ++k) {
            // The remainder wraps around: with 3 players P03 frags 3 % 3 + 1, which is P01. With
            // one player this would be a frag of oneself.
            kills.push_back({PlayerName(p), PlayerName(p % players + 1)});
        }
    }
    for (int b = 1; b <= bots; ++b) {
        const std::string bot = "Bot" + std::to_string(b);
        kills.push_back({bot, PlayerName(players)});
        kills.push_back({bot, "Bot" + std::to_string(b % bots + 1)});
        kills.push_back({PlayerName(2), bot});
        kills.push_back({PlayerName(players), bot});
    }
    return kills;
}

std::string LogOf(const std::vector<Kill>& kills) {
    std::string log = "Loading map: kpdm1\r\n";
    // The log names the victim first, the reverse of the order in Kill.
    for (const Kill& kill : kills) log += kill.victim + " was mashed by " + kill.killer + "\r\n";
    return log;
}

// Sends the text through the real analysis and summary, so the tests that use it also depend on
// how log lines are read. The hide patterns, such as "Bot*", go to Summarize, after the matches
// have been analyzed.
MatchStats StatsOf(const std::string& log, const std::vector<std::string>& hide = {}) {
    std::vector<Match> matches;
    match::AnalyzeMatchText(log, "a.log", matches);
    return match::Summarize(std::move(matches), hide);
}

struct CapCase {
    std::string name;
    int players;
    int bots;                 // hidden
    std::string_view others;  // what the line under the matrix says of them
};

// GoogleTest prints a case with this when a test fails. It finds the operator because it stands in
// the same namespace as CapCase.
std::ostream& operator<<(std::ostream& out, const CapCase& c) {
    return out << c.name;
}

class PlayerCapTest : public ::testing::TestWithParam<CapCase> {};

TEST_P(PlayerCapTest, TheMatrixAndChartsShowThePlayersRankedHighestAndSumTheOthers) {
    const CapCase& c = GetParam();
    const std::vector<Kill> kills = RankedKills(c.players, c.bots);
    const std::string page = FormatMatchHtml(StatsOf(LogOf(kills), {"Bot*"}));
    const std::size_t players = static_cast<std::size_t>(c.players);
    // Both arguments of std::min must have the same type, which is why the number of players is
    // converted first.
    const std::size_t shown = std::min(players, kPagePlayers);
    // There are Others if players are cut or if someone is hidden. Three players and one bot have
    // them too, though nobody is cut.
    const bool others = shown < players || c.bots > 0;

    const ShownMatrix matrix = MatrixOf(page);
    EXPECT_EQ(matrix.others, c.others);
    std::vector<std::string> names;
    for (std::size_t p = 1; p <= shown; ++p) names.push_back(PlayerName(static_cast<int>(p)));
    if (others) names.push_back("Others");
    EXPECT_EQ(matrix.rows, names);
    EXPECT_EQ(matrix.columns, names);
    // Every frag in its cell, those on or by anyone not shown in the Others' row or column.
    const auto place = [&](const std::string& name) {
        // Searches only the shown players. Anyone else, a bot or P33, gives the end of that range,
        // index shown, which is the place of the Others. Without Others each name is found, so the
        // index stays inside the table.
        const auto at =
            std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(shown), name);
        return static_cast<std::size_t>(at - names.begin());
    };
    std::vector<std::vector<match::Count>> expected(names.size(),
                                                    std::vector<match::Count>(names.size()));
    // Counts the frags again straight from the list that made the log, independent of the
    // analysis. Frags between two people not shown meet in the last cell, on the diagonal.
    for (const Kill& kill : kills) ++expected[place(kill.killer)][place(kill.victim)];
    EXPECT_EQ(matrix.cells, expected);

    // The score chart and the weapon bars show the same players, and say so where they cut.
    const std::string chart = Between(page, "class=\"chart score-chart\"", "</svg>");
    EXPECT_EQ(CountOf(chart, "<g><title>"), shown);
    const std::string weapons = Between(page, "<table class=weapons>", "</table>");
    EXPECT_EQ(CountOf(weapons, "<th scope=row>"), shown);
    const std::string totals_chart = Between(page, "class=\"chart totals-chart\"", "</svg>");
    EXPECT_EQ(CountOf(totals_chart, "<g><title>"), shown);
    // The notice comes three times: for the score chart, the weapon bars and the totals chart.
    // Hidden players alone do not bring it, since shown then equals players.
    EXPECT_EQ(CountOf(page, "<p class=\"meta cut\">The 32 players ranked highest of " +
                                std::to_string(players) + "; "),
              shown < players ? 3U : 0U);
    // The rankings stay complete.
    EXPECT_EQ(
        CountOf(Between(page, "<table class=\"ranked sortable\">", "</table>"), "<td class=name>"),
        players);
    // The bots are not part of this number, so it also checks that hidden players get no row in
    // the totals.
    EXPECT_EQ(
        CountOf(Between(page, "<table class=\"totals sortable\">", "</table>"), "<td class=name>"),
        players);
}

// Covers both sides of the limit, 32 and 33, and the wording for one and for several. With 35
// players and 2 bots both reasons appear in one line: 35 - 32 = 3 cut and 2 hidden. The texts
// spell out 32, so they change together with kPagePlayers.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerCapTest,
    ::testing::Values(CapCase{"ThirtyTwoPlayers", 32, 0, ""},
                      CapCase{"ThirtyThreePlayers", 33, 0,
                              "Others: 1 player ranked below the first 32."},
                      CapCase{"HiddenPlayers", 3, 1, "Others: 1 hidden player."},
                      CapCase{"HiddenPlayersAndMoreThanThirtyTwo", 35, 2,
                              "Others: 3 players ranked below the first 32 and 2 hidden players."}),
    testing::ByCaseName());

// A griefer's match: names that each die once, by their own hand or by the name before.
std::string ManyNames(int names, bool kills) {
    std::string log = "Loading map: kpdm1\r\n";
    for (int n = 0; n < names; ++n) {
        const std::string name = "Griefer" + std::to_string(n);
        // The condition covers kills and n > 0 together, so the first name craters in either mode,
        // having nobody before it. With three names and kills, Griefer0 craters, Griefer1 is
        // mashed by Griefer0 and Griefer2 by Griefer1.
        log += kills && n > 0 ? name + " was mashed by Griefer" + std::to_string(n - 1) + "\r\n"
                              : name + " cratered.\r\n";
    }
    return log;
}

TEST(MatchHtmlTest, APageGrowsWithThePlayersNotWithTheirSquare) {
    for (const bool kills : {false, true}) {
        const std::size_t page = FormatMatchHtml(StatsOf(ManyNames(3000, kills))).size();
        const std::size_t twice = FormatMatchHtml(StatsOf(ManyNames(6000, kills))).size();
        // A matrix of 3000 by 3000 names would have 9 million cells and could not fit in this.
        EXPECT_LT(page, 2'000'000U) << "kills: " << kills;
        // Twice the names should give about twice the page, and a table that grows with the square
        // about four times. The 0.1 leaves room for small differences.
        EXPECT_LT(static_cast<double>(twice), 2.1 * static_cast<double>(page))
            << "kills: " << kills;
    }
}

TEST(MatchHtmlTest, ALongPageIsWrittenInPieces) {
    // A long log's page is far larger than its matches: it is handed on as it is made, never
    // held whole.
    MatchStats stats = TwoPlayers("Alice", "Bob", "a.log");
    stats.matches.resize(1500, stats.matches.front());
    std::vector<std::size_t> pieces;
    std::string page;
    WriteMatchHtml(stats, [&](std::string_view piece) {
        // Adds the piece to the page at once, so the test does not rely on the view staying valid
        // after the call.
        pieces.push_back(piece.size());
        page += piece;
    });
    EXPECT_EQ(page, FormatMatchHtml(stats));
    EXPECT_GT(pieces.size(), 2u);
    // More than two pieces would not be enough, since one of them could still hold nearly the
    // whole page.
    EXPECT_LT(*std::max_element(pieces.begin(), pieces.end()), page.size() / 2);
}

TEST(MatchHtmlTest, AFollowedLogsLastPageIsTheOneOfARunOverTheLog) {
    // Enough matches for the kept sections to fill more than one block.
    MatchStats stats = TwoPlayers("Alice", "Bob", "a.log");
    stats.matches.resize(1500, stats.matches.front());
    // Makes one match differ from the rest, so that a section kept under the wrong file or in the
    // wrong place would make the two pages differ.
    stats.matches[7].file = "b.log";
    PageMatches kept;
    for (const Match& match : stats.matches) kept.Add(match);
    std::string page;
    // The null pointer means that no match is open, and false leaves out the reloading, as a
    // finished log needs for its page to equal the one from FormatMatchHtml.
    WriteFollowedMatchHtml(kept, nullptr, stats.totals, stats.records, false,
                           [&page](std::string_view piece) { page += piece; });
    // Makes sure the comparison covers text longer than one block; with a small page it would
    // prove little about the joins.
    ASSERT_GT(page.size(), TextBlocks::kBlockSize);
    EXPECT_EQ(page, FormatMatchHtml(stats));

    // The open match comes last, marked, and the page reloads.
    page.clear();
    // Writes from the same kept sections a second time, so writing a page must not use them up: a
    // followed log gets a new page again and again.
    WriteFollowedMatchHtml(kept, &stats.matches.front(), stats.totals, stats.records, true,
                           [&page](std::string_view piece) { page += piece; });
    // The open match is numbered after the 1500 kept ones.
    EXPECT_NE(page.find("<section class=\"match live\" id=match-1501>"), std::string::npos);
    EXPECT_NE(page.find("<li><a href=#match-1501>kpdm1</a>"), std::string::npos);
    EXPECT_NE(page.find("location.reload"), std::string::npos);
}

TEST(TextBlocksTest, KeepsTheTextInOrderAndALongTextWhole) {
    TextBlocks blocks;
    const std::string small(1000, 'a');
    // Five bytes over the size of a block, so it would not fit even in an empty block of the usual
    // size.
    const std::string large(TextBlocks::kBlockSize + 5, 'b');
    std::string all;
    for (const std::string* text : {&small, &large, &small, &small}) {
        blocks.Append(*text);
        all += *text;
    }
    std::string joined;
    for (const std::string_view piece : blocks.Pieces()) joined += piece;
    EXPECT_EQ(joined, all);
    // The long text does not fit after the first and gets a block of its own; the small ones
    // after it fit there.
    EXPECT_EQ(blocks.Pieces().size(), 2U);
}

TEST(MatchHtmlTest, APageWithoutMatchesIsStillAWholePage) {
    const std::string page = FormatMatchHtml({});
    // With position 0, rfind tests only the start of the page, so nothing may stand before the
    // doctype.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0U);
    EXPECT_NE(page.find("<section id=totals>"), std::string::npos);
    EXPECT_EQ(page.find("<nav>"), std::string::npos);
    EXPECT_NE(page.find("</html>\n"), std::string::npos);
}

}  // namespace
}  // namespace ostrel
