// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/match_html.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/app_info.h"
#include "report/markup.h"
#include "report/page_scripts.h"
#include "report/ranking.h"
#include "report/shown_text.h"
#include "results/palette.h"

namespace ostrel {

namespace {

using match::Count;
using match::kWeaponCount;
using match::Match;
using match::MatchStats;
using match::PlayerStats;
using match::Weapon;

// A player's name: the log's bytes as shown, escaped.
Markup NameText(std::string_view bytes) {
    return EscapeHtml(ShownName(bytes));
}

Markup Number(Count value) {
    return Markup::Number(value);
}

// Bare numbers without brackets, as they are needed in two forms: Css wraps them in rgb(), while
// StyleSheet puts them in rgba() and adds an alpha of its own.
Markup RgbValues(Rgb rgb) {
    return Number(rgb.red) + "," + Number(rgb.green) + "," + Number(rgb.blue);
}

Markup Css(Rgb rgb) {
    return "rgb(" + RgbValues(rgb) + ")";
}

// A table's column heads; a number column's cells are right-aligned.
struct Column {
    std::string_view title;
    // Has two effects: AppendHead gives the head cell the class num, and AppendNumberCells writes
    // a selector that right-aligns the cells below it.
    bool number;
};

// The order must match the cells AppendWeapons writes for a row: the name, the frags, the bar,
// then the counts as text. The number flags turn into positions in the style sheet, so moving a
// column here alone would right-align the wrong cells.
constexpr std::array<Column, 4> kWeaponColumns = {
    {{"Name", false}, {"Frags", true}, {"By weapon", false}, {"Counts", false}}};
// The order must match the cells AppendRecords writes for a record.
constexpr std::array<Column, 5> kRecordColumns = {
    {{"Record", false}, {"Count", true}, {"Name", false}, {"Map", false}, {"File", false}}};

// Cuts the ranking's columns down to what the style sheet needs. It asks ColumnsOf for the same
// place and kind of table as AppendRanking does, so the positions in the selectors agree with the
// cells in the rows.
std::vector<Column> PageColumns(bool totals) {
    std::vector<Column> columns;
    for (const RankingColumn& column : ColumnsOf(kInPage, totals)) {
        columns.push_back({column.title, column.number});
    }
    return columns;
}

// The selectors of a table's number cells, by their place in the row: the cells carry no class
// of their own. The head's cells keep theirs (num), which the sort script reads.
template <typename Columns>
void AppendNumberCells(Markup& css, std::string_view table, const Columns& columns) {
    // Each selector begins with a comma because the caller has already started the list. Positions
    // count from 1 and include a row's leading th: of the weapon columns only index 1 is a number,
    // which gives ",.weapons td:nth-child(2)".
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].number) continue;
        css += ",.";
        css.AppendEscaped(table);
        css += " td:nth-child(";
        css.AppendNumber(static_cast<Count>(i + 1));
        css += ")";
    }
}

// A weapon's bars and keys take its colour from its class, w and its index.
Markup WeaponClass(std::size_t w) {
    // The name has to agree in three places: the fill rule in StyleSheet, the legend's keys, and
    // the bars in AppendWeapons, which write the w and the index themselves.
    return "w" + Number(static_cast<Count>(w));
}

// The palette's colours become custom properties first, so the fixed rules below can name them
// with var(). The rest alternates fixed text with generated parts, and some of the fixed texts end
// or begin in the middle of a rule, so the order of the appends matters.
Markup StyleSheet() {
    const Palette& p = kPalette;
    Markup css = ":root{color-scheme:dark;--form:" + Css(p.ColorFormBack) +
                 ";--list:" + Css(p.ColorListBack) + ";--even:" + Css(p.ColorStripeEven) +
                 ";--odd:" + Css(p.ColorStripeOdd) + ";--text:" + Css(p.ColorText) +
                 ";--pale:" + Css(kListTextColor) + ";--head:" + Css(kHeaderBackColor) + "}\n";
    css += R"css(*{box-sizing:border-box}
body{margin:0;background:var(--form);color:var(--pale);
font:15px/1.4 Tahoma,Verdana,"DejaVu Sans",sans-serif}
main{max-width:90rem;margin:0 auto;padding:1rem}
h1{font-size:1.6rem;margin:.2rem 0 .4rem}
h2{font-size:1.3rem;margin:0 0 .3rem}
h3{font-size:1.05rem;margin:1.2rem 0 .4rem}
.meta{margin:0 0 .8rem;color:var(--text)}
.meta b{color:var(--pale)}
caption{text-align:left;padding:0 0 .3rem}
nav ol{margin:.3rem 0 1rem;padding-left:1.4rem}
a{color:var(--pale)}
section{border-top:2px solid var(--list);padding:1rem 0 .5rem}
.scroll{overflow-x:auto;max-width:100%;margin:0 0 .6rem}
table{border-collapse:collapse;background:var(--list);color:var(--text);white-space:nowrap}
th,td{padding:.2rem .55rem;text-align:left;vertical-align:middle}
thead th{background:var(--head);color:var(--text);font-weight:bold}
tbody tr:nth-child(odd){background:var(--even)}
tbody tr:nth-child(even){background:var(--odd)}
tbody th{font-weight:normal;color:var(--pale)}
)css";
    // Opens a selector list that stays open over the four calls below; the next fixed text starts
    // with the brace that ends it. Whatever is added in between must be a selector with a leading
    // comma.
    css += ".num,.matrix thead th+th";
    AppendNumberCells(css, "ranked", PageColumns(false));
    AppendNumberCells(css, "totals", PageColumns(true));
    AppendNumberCells(css, "weapons", kWeaponColumns);
    AppendNumberCells(css, "records", kRecordColumns);
    // Starts with the declarations for the selector list above. The matrix takes its shade from
    // --h with 0 as the default, so a cell that sets no --h stays clear. The name column sticks to
    // the left when a ranking scrolls sideways and inherits its row's background, so the cells
    // passing under it don't show through.
    css += R"css({text-align:right;font-variant-numeric:tabular-nums}
.name{color:var(--pale)}
.sortable td.name{position:sticky;left:0;background:inherit}
.records tbody th{white-space:normal}
.js th.sort{cursor:pointer;user-select:none}
.js th.sort::after{content:" \2195";opacity:.45}
.js th[aria-sort=ascending]::after{content:" \25B2";opacity:1}
.js th[aria-sort=descending]::after{content:" \25BC";opacity:1}
.matrix td{background:rgba(230,110,20,var(--h,0));text-align:center}
.matrix td.num{text-align:right}
.matrix .zero{color:rgba(250,255,255,.35)}
)css";
    css += ".matrix .self{outline:1px dashed rgba(" + RgbValues(kListTextColor) +
           ",.5);outline-offset:-3px}\n";
    // One rule per weapon, setting fill and not background, as both the bars and the legend's keys
    // are SVG rectangles. The row of kKillRows at index w must be the weapon with that index.
    for (std::size_t w = 0; w < kWeaponCount; ++w) {
        css += "." + WeaponClass(w) + "{fill:" + EscapeHtml(match::kKillRows[w].colour) + "}";
    }
    // The print rules must stay last: a media query adds no specificity, so they win over the
    // screen rules with equal selectors just by coming later. That is also why the striped rows
    // are named again with nth-child; a plain tr would lose to the screen's stripes. The exact
    // colour adjustment asks the browser to keep backgrounds and fills that carry data, which it
    // may otherwise drop on paper.
    css += R"css(
.chart{display:block;width:100%;max-width:32rem;height:auto;margin:.2rem 0 .6rem}
.chart text{fill:var(--text);font:13px Tahoma,Verdana,"DejaVu Sans",sans-serif}
.chart .label{fill:var(--pale);text-anchor:end}
.chart .pos{fill:var(--pale)}
.chart .neg{fill:#e0603a}
.chart .axis{stroke:var(--text);stroke-width:1}
.chart .back{fill:var(--list)}
.stack{display:block;width:14rem;height:.9rem}
.key{display:inline-block;width:.8em;height:.8em;margin:0 .25em 0 .7em;vertical-align:-.05em}
.legend{margin:.2rem 0 .4rem;line-height:1.8}
.legend span{white-space:nowrap}
footer{margin:1.5rem 0 .5rem;font-size:.85rem;opacity:.8}
@media (max-width:40rem){body{font-size:14px}main{padding:.5rem}th,td{padding:.15rem .4rem}}
@media print{
:root{color-scheme:light}
body{background:#fff;color:#000;font-size:10pt}
main{max-width:none;padding:0}
nav{display:none}
a{color:#000}
section{border-top:1px solid #000;break-inside:avoid-page}
.scroll{overflow:visible}
table,thead th,tbody tr:nth-child(odd),tbody tr:nth-child(even){background:#fff;color:#000}
table{white-space:normal}
th,td{border:1px solid #999}
tbody th,.name,.meta,.meta b{color:#000}
.matrix td{background:rgba(255,140,0,var(--h,0));
print-color-adjust:exact;-webkit-print-color-adjust:exact}
.matrix .zero{color:#999}
.chart,.stack,.key{print-color-adjust:exact;-webkit-print-color-adjust:exact}
.stack rect,.key rect{stroke:#666;stroke-width:.5;vector-effect:non-scaling-stroke}
.matrix .self{outline-color:#999}
.chart text,.chart .label{fill:#000}
.chart .pos{fill:#8a6d14}
.chart .axis{stroke:#000}
.chart .back{fill:#fff}
.js th.sort::after{content:none}
}
)css";
    return css;
}

// The policy lets only the page's own script run, by its hash, and forbids every request; even
// markup that escaped the escaping could neither run nor load anything.
Markup ContentSecurityPolicy(bool reloads) {
    // The hashes stand for the exact bytes between the script tags, so PageEnd must write the
    // scripts with nothing added around them, or the browser refuses to run them. With reloads the
    // middle part closes one quoted hash and opens the next. Inline styles have to be allowed for
    // the page's style element and for the --h each shaded matrix cell sets.
    return "default-src 'none'; style-src 'unsafe-inline'; script-src '" + Markup(kSortScriptHash) +
           (reloads ? "' '" + Markup(kFollowScriptHash) : Markup()) +
           "'; base-uri 'none'; form-action 'none'";
}

// A horizontal bar chart of a ranking's scores: names on the left, bars from zero (left or right
// of it), values on the right. Drawn in a view box so it scales with the page.
void AppendScoreChart(Markup& out, const Markup& css_class, std::string_view label,
                      std::span<const RankingRow> rows) {
    // Units of the view box, not pixels: 150 for the names and 240 for the bars leave 50 of the
    // 440 for the values on the right.
    constexpr Count kLeft = 150;
    constexpr Count kBarArea = 240;
    constexpr Count kWidth = 440;
    constexpr Count kRow = 24;
    // Both start at 0, not at the first score, so that zero is within the range even when all
    // scores lie on one side of it and the axis always has a place.
    Count low = 0;
    Count high = 0;
    for (const RankingRow& row : rows) {
        low = std::min(low, row.score);
        high = std::max(high, row.score);
    }
    // At least 1, as x divides by it: with no rows, or scores that are all 0, high - low is 0.
    const Count span = std::max<Count>(high - low, 1);
    // With scores from -10 to 30 the span is 40, so -10 falls on 150, 0 on 210 and 30 on 390.
    const auto x = [&](Count value) { return kLeft + (value - low) * kBarArea / span; };
    // The 8 is a margin of 4 above the first row, where y starts, and 4 below the last.
    const Count height = kRow * static_cast<Count>(rows.size()) + 8;

    out += "<svg class=\"chart " + css_class + "\" viewBox=\"0 0 " + Number(kWidth) + " " +
           Number(height) + "\" role=img aria-label=\"" + EscapeHtml(label) + "\"><title>" +
           EscapeHtml(label) + "</title><rect class=back x=" + Number(kLeft) +
           " width=" + Number(kBarArea) + " height=" + Number(height) + " />";
    Count y = 4;
    std::string scratch;
    for (const RankingRow& row : rows) {
        const Count value = row.score;
        const std::string_view name = ShownName(*row.name, scratch);
        // One end of the bar is always zero, and from is the left end for either sign, so the
        // width can't be negative. In the range -10 to 30 a score of -10 runs from 150 to 210, and
        // 30 runs from 210 to 390.
        const Count from = x(std::min<Count>(value, 0));
        const Count to = x(std::max<Count>(value, 0));
        out += "<g><title>";
        out.AppendEscaped(name);
        out += ": ";
        out.AppendNumber(value);
        out += "</title><text class=label x=";
        out.AppendNumber(kLeft - 6);
        out += " y=";
        out.AppendNumber(y + 13);
        out += ">";
        // The label must fit left of the bars, so it is cut; the group's title above keeps the
        // full name as a tooltip.
        out.AppendEscaped(Shortened(name, 16));
        out +=
            value < 0 ? Markup("</text><rect class=neg x=") : Markup("</text><rect class=pos x=");
        out.AppendNumber(from);
        out += " y=";
        out.AppendNumber(y);
        out += " width=";
        // A score other than 0 gets a bar at least 1 wide even if the division rounds it away: 1
        // in a span of 1000 comes to 240 / 1000 = 0. A score of 0 gets no bar.
        out.AppendNumber(std::max<Count>(to - from, value == 0 ? 0 : 1));
        out += " height=16 /><text x=";
        out.AppendNumber(kLeft + kBarArea + 6);
        out += " y=";
        out.AppendNumber(y + 13);
        out += ">";
        out.AppendNumber(value);
        out += "</text></g>";
        y += kRow;
    }
    // Comes after the bars so that it is painted over them. The top end is left out, as y1 is 0 by
    // default.
    out += "<line class=axis x1=" + Number(x(0)) + " x2=" + Number(x(0)) + " y2=" + Number(height) +
           " /></svg>\n";
}

// A table's head row. The cells of a row follow without end tags, each row's on a line of its
// own: the line break comes after the row's start tag, where it is no cell's text.
template <typename Columns>
void AppendHead(Markup& out, const Columns& columns) {
    // The tbody tag ends the head by itself and is left open: the caller appends its rows and then
    // closes the table.
    out += "<thead><tr>";
    for (const auto& column : columns) {
        out += column.number ? Markup("<th class=num scope=col>") : Markup("<th scope=col>");
        out.AppendEscaped(column.title);
    }
    out += "<tbody>\n";
}

// A ranking as a table that sorts by any column, its columns as the page shows them.
void AppendRanking(Markup& out, const Markup& table_class, bool totals,
                   const std::vector<RankingRow>& rows) {
    const std::vector<RankingColumn> columns = ColumnsOf(kInPage, totals);
    out += "<div class=scroll><table class=\"" + table_class + " sortable\">";
    AppendHead(out, columns);
    std::string scratch;
    for (const RankingRow& row : rows) {
        out += "<tr>\n";
        for (const RankingColumn& column : columns) {
            switch (column.stat) {
                case Stat::Name:
                    out += "<td class=name>";
                    out.AppendEscaped(ShownName(*row.name, scratch));
                    break;
                case Stat::KillDeath: {
                    // The cell holds the ratio twice: as a plain number in data-v and as the text
                    // people read. No deaths count as one, so 7 frags without a death give 7 and
                    // not a division by zero. The value can stand without quotes because it has no
                    // spaces.
                    const double ratio = static_cast<double>(row.frags) /
                                         static_cast<double>(std::max<Count>(row.deaths, 1));
                    out += "<td data-v=";
                    out.AppendEscaped(std::to_string(ratio));
                    out += ">";
                    out.AppendEscaped(KillDeathText(row));
                    break;
                }
                case Stat::Favourite:
                    out += "<td>";
                    // A missing favourite leaves the cell empty, but the cell itself must be
                    // there, or the later ones would slip one column to the left.
                    if (row.favourite) out.AppendEscaped(match::WeaponKey(*row.favourite));
                    break;
                case Stat::Nemesis:
                case Stat::Victim: {
                    // The column's stat tells RivalOf which of the two rivals to return; null
                    // means there is none, and the cell stays empty.
                    const match::Rival* rival = RivalOf(row, column.stat);
                    out += "<td>";
                    if (rival) out.AppendEscaped(RivalText(*rival));
                    break;
                }
                // Whatever has no case of its own is taken for a plain count. A new Stat that
                // isn't one needs its own case above.
                default:
                    out += "<td>";
                    out.AppendNumber(CountOf(row, column.stat));
            }
        }
    }
    out += "</table></div>\n";
}

// The shade of a frag count in the matrix, from 0 to 1: a single frag still shows; the most
// frags get the full shade.
void AppendHeat(Markup& out, Count count, Count most) {
    // Expects most to be at least 1 and no less than count. One frag where the most is 40 gives 15
    // + 85 / 40 = 17, written as .17; a count equal to most gives 100, written as 1.
    const Count percent = 15 + count * 85 / most;
    if (percent >= 100) {
        out += "1";
        return;
    }
    out += percent < 10 ? Markup(".0") : Markup(".");
    out.AppendNumber(percent);
}

// How many of a match's players (ranked) the matrix and the charts show.
std::size_t ShownInCharts(std::size_t players) {
    // The players are in rank order, so the first ones are the highest ranked. The matrix, the
    // score chart and the weapon table take their number from here and so show the same players.
    return std::min(players, kPagePlayers);
}

// "1 player", "3 hidden players".
Markup PlayerCount(Count players, const Markup& kind = Markup()) {
    // The word in kind brings its own trailing space, as "hidden " does; when it is empty no
    // double space is left behind.
    return Number(players) + " " + kind + (players == 1 ? Markup("player") : Markup("players"));
}

// Below a chart that leaves out players ranked lower: which it shows, and where all of them are.
void AppendCutNote(Markup& out, std::size_t shown, std::size_t players, const Markup& listed) {
    // Nothing was cut, so there is nothing to explain. The text in listed must come without a full
    // stop, which is added here.
    if (shown == players) return;
    out += "<p class=\"meta cut\">The " + Number(static_cast<Count>(shown)) +
           " players ranked highest of " + Number(static_cast<Count>(players)) + "; " + listed +
           ".\n";
}

// A cell of the others' row or column: unshaded, as a sum of many players is no pair's count.
void AppendSum(Markup& out, Count sum) {
    // The class num right-aligns the sum, while the cells of single pairs are centred; zero makes
    // it paler, as it does for the pairs.
    out += sum == 0 ? Markup("<td class=\"num zero\">") : Markup("<td class=num>");
    out.AppendNumber(sum);
}

// Rows are the killers, columns the victims, both in rank order; a cell's shade grows with its
// count. The players ranked highest have a row and a column each; frags on and by everyone else
// (those ranked lower and those left out of the page) are summed in a last row and column,
// "Others", so that the matrix grows with the players it shows, not with the match.
void AppendMatrix(Markup& out, const Match& match) {
    const std::size_t shown = ShownInCharts(match.players.size());
    const Count below = static_cast<Count>(match.players.size() - shown);
    // The extra row and column are drawn only if there is someone to sum up. The grid below has
    // room for them either way, so the indexing stays the same.
    const bool others = below > 0 || match.left_out > 0;
    // Frags by killer and victim, the last row and column the others'.
    const std::size_t side = shown + 1;
    std::vector<Count> cells(side * side, 0);
    const auto cell = [&](std::size_t killer, std::size_t victim) -> Count& {
        // Any index from shown upwards is drawn onto the last row or column. With 3 players shown
        // the side is 4, and a frag by player 5 on player 1 lands in 3 * 4 + 1 = 13, the others'
        // row.
        return cells[std::min(killer, shown) * side + std::min(victim, shown)];
    };
    // Added and not assigned, because several pairs can share a cell once their players are ranked
    // below the cut.
    for (const match::PairFrags& pair : match.frags) cell(pair.killer, pair.victim) += pair.frags;
    // Players left out of the page have no index in match.players, so their frags come as two
    // counts on each listed player. The loop runs over all the listed players, not just the shown
    // ones: for one below the cut both counts go to the corner cell, others on others.
    for (std::size_t p = 0; p < match.players.size(); ++p) {
        cell(p, shown) += match.players[p].frags_on_left_out;
        cell(shown, p) += match.players[p].frags_by_left_out;
    }
    // Frags that have a left-out player on both sides; they too belong to the corner.
    cell(shown, shown) += match.left_out_frags;
    // Starts at 1 because AppendHeat divides by it, and a match may have no frags between shown
    // players. The others' sums are not looked at: one large sum would make the shades of all the
    // pairs faint.
    Count most = 1;
    for (std::size_t killer = 0; killer < shown; ++killer) {
        for (std::size_t victim = 0; victim < shown; ++victim) {
            most = std::max(most, cell(killer, victim));
        }
    }

    out +=
        "<div class=scroll><table class=matrix><caption class=meta>Rows: the killer; columns: "
        "the victim, numbered by rank.</caption><thead><tr><th scope=col>Killer \xE2\x86\x93 / "
        "victim \xE2\x86\x92";
    std::string scratch;
    for (std::size_t victim = 0; victim < shown; ++victim) {
        // The column head shows just the rank, to keep the columns narrow, and has the name as a
        // tooltip. The quotes are needed, as a name can contain spaces.
        out += "<th scope=col title=\"";
        out.AppendEscaped(ShownName(match.players[victim].name, scratch));
        out += "\">";
        out.AppendNumber(static_cast<Count>(victim + 1));
    }
    if (others) out += "<th scope=col>Others";
    out += "<tbody>\n";
    for (std::size_t killer = 0; killer < shown; ++killer) {
        out += "<tr>\n<th scope=row>";
        out.AppendNumber(static_cast<Count>(killer + 1));
        out += ". ";
        out.AppendEscaped(ShownName(match.players[killer].name, scratch));
        for (std::size_t victim = 0; victim < shown; ++victim) {
            const Count count = cell(killer, victim);
            const bool self = killer == victim;
            // A zero sets no --h and so gets no shade; AppendHeat would give it 15 percent, as it
            // starts there. The diagonal, a player's frags on himself, is outlined in both cases.
            if (count == 0) {
                out += self ? Markup("<td class=\"zero self\">0") : Markup("<td class=zero>0");
                continue;
            }
            out += self ? Markup("<td class=self style=--h:") : Markup("<td style=--h:");
            AppendHeat(out, count, most);
            out += ">";
            out.AppendNumber(count);
        }
        if (others) AppendSum(out, cell(killer, shown));
    }
    if (others) {
        out += "<tr>\n<th scope=row>Others";
        // Runs up to and including shown, so that the row ends with the corner cell.
        for (std::size_t victim = 0; victim <= shown; ++victim) AppendSum(out, cell(shown, victim));
    }
    out += "</table></div>\n";
    // Under the table, not in its caption: a caption is as wide as the table, which scrolls
    // sideways on a phone.
    if (others) {
        out += "<p class=\"meta others\">Others: ";
        // If below is above 0 the cut took place and shown equals kPagePlayers, so the number in
        // the note is that of the rows above. With both kinds present it reads like "Others: 3
        // players ranked below the first N and 1 hidden player."
        if (below > 0) {
            out += PlayerCount(below) + " ranked below the first " +
                   Number(static_cast<Count>(kPagePlayers));
        }
        if (below > 0 && match.left_out > 0) out += " and ";
        if (match.left_out > 0) {
            out += PlayerCount(match.left_out, "hidden ");
        }
        out += ".\n";
    }
}

// The key of each weapon, as the page shows it.
using WeaponKeys = std::array<Markup, kWeaponCount>;
WeaponKeys MakeWeaponKeys() {
    WeaponKeys keys;
    for (std::size_t w = 0; w < kWeaponCount; ++w) {
        keys[w] = EscapeHtml(match::WeaponKey(static_cast<Weapon>(w)));
    }
    return keys;
}

// Per player a bar cut into one piece per weapon, scaled to the match's highest frag count, and
// the same numbers as text for print and for readers without SVG.
void AppendWeapons(Markup& out, const Match& match) {
    // Made at the first call and kept for later matches: the keys don't depend on the match, and
    // this way they are escaped once instead of for each player and weapon.
    static const WeaponKeys keys = MakeWeaponKeys();
    const std::span<const PlayerStats> players(match.players.data(),
                                               ShownInCharts(match.players.size()));
    // Starts at 1, as the bars' widths are divided by it. It is taken over the shown players only,
    // so the one with the most frags among them sets the scale.
    Count most = 1;
    // The weapons that go into the legend: those with which at least one shown player has a frag.
    // A weapon used just by players below the cut has no bar here and so needs no key.
    std::array<bool, kWeaponCount> used{};
    for (const PlayerStats& player : players) {
        most = std::max(most, player.frags);
        for (std::size_t w = 0; w < kWeaponCount; ++w) used[w] = used[w] || player.weapons[w] > 0;
    }
    out += "<p class=legend>";
    for (std::size_t w = 0; w < kWeaponCount; ++w) {
        if (!used[w]) continue;
        out += "<span><svg class=key viewBox=\"0 0 10 10\" aria-hidden=true><rect class=" +
               WeaponClass(w) + " width=10 height=10 /></svg>" + keys[w] + "</span> ";
    }
    out += "\n<div class=scroll><table class=weapons>";
    AppendHead(out, kWeaponColumns);
    constexpr Count kBarWidth = 200;
    std::string scratch;
    // Filled in the same pass as the bar and written to the last cell once the SVG is closed. It
    // is cleared for each player and declared out here so its memory can be used again.
    Markup counts;
    for (const PlayerStats& player : players) {
        out += "<tr>\n<th scope=row>";
        out.AppendEscaped(ShownName(player.name, scratch));
        out += "<td>";
        out.AppendNumber(player.frags);
        out +=
            "<td><svg class=stack viewBox=\"0 0 200 12\" preserveAspectRatio=none role=img "
            "aria-label=\"frags by weapon\">";
        static_assert(kBarWidth == 200, "the view box's width");
        Count sum = 0;
        counts.clear();
        for (std::size_t w = 0; w < kWeaponCount; ++w) {
            const Count count = player.weapons[w];
            if (count == 0) continue;
            // Both ends of a piece are rounded from the running sum, so each piece starts exactly
            // where the one before it ended. With most at 3 and one frag for each of three weapons
            // the ends are 66, 133 and 200, the widths 66, 67 and 67; rounding each width by
            // itself would give 3 * 66 = 198 and leave a gap.
            const Count from = sum * kBarWidth / most;
            sum += count;
            out += "<rect class=w";
            out.AppendNumber(static_cast<Count>(w));
            // An x of 0 is the default in SVG and can be left out.
            if (from != 0) {
                out += " x=";
                out.AppendNumber(from);
            }
            out += " width=";
            out.AppendNumber(sum * kBarWidth / most - from);
            out += " height=12><title>";
            out += keys[w];
            out += ": ";
            out.AppendNumber(count);
            out += "</title></rect>";
            if (!counts.empty()) counts += ", ";
            counts += keys[w];
            counts += " ";
            counts.AppendNumber(count);
        }
        out += "</svg><td>";
        out += counts;
    }
    out += "</table></div>\n";
    AppendCutNote(out, players.size(), match.players.size(), "the ranking above lists them all");
}

// Used for both the section's id and the link to it in NavItem, so the two can't drift apart. It
// counts from 1 like the headings: index 0 is match-1.
Markup MatchId(std::size_t index) {
    return "match-" + Number(static_cast<Count>(index + 1));
}

// A match still being played is marked as such.
Markup InProgress(bool in_progress) {
    return in_progress ? Markup(" <span class=live>(in progress)</span>") : Markup();
}

void AppendMatch(Markup& out, const Match& match, std::size_t index, bool in_progress = false) {
    out += (in_progress ? Markup("<section class=\"match live\" id=")
                        : Markup("<section class=match id=")) +
           MatchId(index) + ">\n<h2>Match " + Number(static_cast<Count>(index + 1)) +
           ": <span class=map>" + EscapeHtml(MapText(match)) + "</span>" + InProgress(in_progress) +
           "</h2>\n<p class=meta><b>File:</b> <span class=file>" + EscapeHtml(match.file) +
           "</span> \xC2\xB7 <b>Started:</b> " +
           (match.started ? EscapeHtml(*match.started) : Markup("unknown")) +
           " \xC2\xB7 <b>Players:</b> " + Number(static_cast<Count>(match.players.size())) + "\n";
    // Without players there is nothing to rank or draw. The section is open by now, so it must be
    // closed before returning.
    if (match.players.empty()) {
        out += "<p>No player of this match is shown.</p>\n</section>\n";
        return;
    }
    out += "<h3>Ranking</h3>\n";
    // Made once for both the table and the chart, which therefore agree in their order. The table
    // gets all the rows, the chart the first of them.
    const std::vector<RankingRow> rows = RankingRows(match.players);
    AppendRanking(out, "ranked", false, rows);
    out += "<h3>Scores</h3>\n";
    const std::span<const RankingRow> charted(rows.data(), ShownInCharts(rows.size()));
    AppendScoreChart(out, "score-chart", "Scores of match " + std::to_string(index + 1), charted);
    AppendCutNote(out, charted.size(), rows.size(), "the ranking above lists them all");
    out += "<h3>Who fragged whom</h3>\n";
    AppendMatrix(out, match);
    out += "<h3>Frags by weapon</h3>\n";
    AppendWeapons(out, match);
    out += "</section>\n";
}

// The ranking's table is written even when it has no rows, which keeps the target of the page's
// Totals link in place; just the chart is left out then.
void AppendTotals(Markup& out, const std::vector<match::TotalsRow>& totals) {
    out += "<section id=totals>\n<h2>Totals over all matches</h2>\n";
    const std::vector<RankingRow> rows = RankingRows(totals);
    AppendRanking(out, "totals", true, rows);
    if (!rows.empty()) {
        out += "<h3>Total scores</h3>\n";
        const std::span<const RankingRow> charted(rows.data(), ShownInCharts(rows.size()));
        AppendScoreChart(out, "totals-chart", "Total scores", charted);
        AppendCutNote(out, charted.size(), rows.size(), "the totals above list them all");
    }
    out += "</section>\n";
}

// The records over all matches: what, how many, who, where.
void AppendRecords(Markup& out, const std::vector<match::Record>& records) {
    out += "<section id=records>\n<h2>Records</h2>\n";
    // The section is written even without records, since the list of matches links to it.
    if (records.empty()) {
        out += "<p>No frags, no records.</p>\n</section>\n";
        return;
    }
    out += "<div class=scroll><table class=records>";
    AppendHead(out, kRecordColumns);
    for (const match::Record& record : records) {
        // The cells follow kRecordColumns. The title is a th, but it still counts as the row's
        // first child, so the count is the second, as the style sheet expects.
        out += "<tr>\n<th scope=row>" + EscapeHtml(RecordTitle(record)) + "<td>" +
               Number(record.count) + "<td class=name>" + NameText(record.name) + "<td>" +
               EscapeHtml(MapText(record.map)) + "<td class=file>" + EscapeHtml(record.file);
    }
    out += "</table></div>\n</section>\n";
}

// The entry of a match in the page's list of matches.
Markup NavItem(const Match& match, std::size_t index, bool in_progress) {
    // The link needs no quotes: a match's id consists of letters, a hyphen and digits.
    return "<li><a href=#" + MatchId(index) + ">" + EscapeHtml(MapText(match)) + "</a>" +
           (match.started ? " \xC2\xB7 " + EscapeHtml(*match.started) : Markup()) +
           InProgress(in_progress) + "\n";
}

// What the page's head says: the files in the order they first appear, and the matches.
struct Contents {
    std::vector<std::string> files;
    std::size_t matches = 0;
    // The number of rows in the totals, not the sum of the matches' players, which would count
    // someone once for each match.
    std::size_t players = 0;
    // Borrowed, like open_nav: the caller owns the markup and must keep it until PageHead has
    // returned. Null means no entries.
    const Markup* nav = nullptr;  // an entry per match
    // The entry of the match still being played, kept apart so that it can follow the finished
    // ones without being added to their list.
    const Markup* open_nav = nullptr;
    // Lets the second script through the policy. PageEnd writes that script and takes the flag
    // separately, so both must be given the same value.
    bool reloads = false;
};

// Adds a file unless it is there already, searching the list in order: matches from a, b and a
// again give a, b. A set would lose the order of first appearance.
void AddFile(std::vector<std::string>& files, const std::string& file) {
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
}

// Writes everything up to the first section and leaves main and body open; PageEnd closes them.
// The counts, the files and the links must therefore be known before any section is written.
Markup PageHead(const Contents& contents) {
    Markup file_list;
    for (const std::string& file : contents.files) {
        if (!file_list.empty()) file_list += ", ";
        file_list += EscapeHtml(file);
    }
    Markup out =
        "<!DOCTYPE html>\n<html lang=en>\n<head>\n<meta charset=utf-8>\n"
        "<meta name=viewport content=\"width=device-width, initial-scale=1\">\n"
        "<meta http-equiv=Content-Security-Policy content=\"" +
        ContentSecurityPolicy(contents.reloads) + "\">\n<meta name=generator content=\"Ostrel " +
        EscapeHtml(kVersionText) + "\">\n<title>Match report: " + file_list +
        "</title>\n<style>\n" + StyleSheet() + "</style>\n</head>\n<body>\n<main>\n<header>\n" +
        "<h1>Match report</h1>\n<p class=meta><b>Files:</b> " + file_list +
        " \xC2\xB7 <b>Matches:</b> " + Number(static_cast<Count>(contents.matches)) +
        " \xC2\xB7 <b>Players:</b> " + Number(static_cast<Count>(contents.players)) + "\n";
    // A page without matches gets no list of links, although its totals and records sections are
    // still written.
    if (contents.matches > 0) {
        out += "<nav><ol>\n";
        if (contents.nav != nullptr) out += *contents.nav;
        if (contents.open_nav != nullptr) out += *contents.open_nav;
        out += "<li><a href=#totals>Totals</a>\n<li><a href=#records>Records</a>\n</ol></nav>\n";
    }
    out += "</header>\n";
    return out;
}

// The counterpart of PageHead: the two sections over all matches, then the end tags. The scripts
// come after the tables, so the tables are already in the document when they run.
Markup PageEnd(const std::vector<match::TotalsRow>& totals,
               const std::vector<match::Record>& records, bool reloads) {
    Markup out;
    AppendTotals(out, totals);
    AppendRecords(out, records);
    out += "<footer>Written by Ostrel " + EscapeHtml(kVersionText) +
           ". Click a column's title to sort the table by it.</footer>\n</main>\n<script>" +
           Markup(kSortScript) + "</script>\n";
    if (reloads) out += "<script>" + Markup(kFollowScript) + "</script>\n";
    out += "</body>\n</html>\n";
    return out;
}

// What is made is handed on in pieces of about this size.
constexpr std::size_t kPiece = 1 << 20;

}  // namespace

// Gathers the pieces into one string, for callers that want the page as a whole.
std::string FormatMatchHtml(const MatchStats& stats) {
    std::string page;
    WriteMatchHtml(stats, [&page](std::string_view piece) { page += piece; });
    return page;
}

// Goes over the matches twice: first for the head, which names all files and links to each match,
// then for the sections. The text given to write is a view of a buffer that is cleared and filled
// again, so write must use or copy it before it returns.
void WriteMatchHtml(const MatchStats& stats, const std::function<void(std::string_view)>& write) {
    Contents contents;
    Markup nav;
    contents.matches = stats.matches.size();
    contents.players = stats.totals.size();
    for (std::size_t i = 0; i < stats.matches.size(); ++i) {
        AddFile(contents.files, stats.matches[i].file);
        nav += NavItem(stats.matches[i], i, false);
    }
    contents.nav = &nav;
    Markup out = PageHead(contents);
    // A quarter more than a piece, because the size is checked only after a whole match has been
    // added; a match that goes over the mark by less than that needs no new memory.
    out.reserve(kPiece + kPiece / 4);
    for (std::size_t i = 0; i < stats.matches.size(); ++i) {
        AppendMatch(out, stats.matches[i], i);
        // Pieces end between matches, so one can be larger than kPiece by most of a section. What
        // remains after the last match goes out together with the page's end.
        if (out.str().size() >= kPiece) {
            write(out.str());
            out.clear();
        }
    }
    out += PageEnd(stats.totals, stats.records, false);
    write(out.str());
}

// Turns a finished match into markup once and keeps the result, so writing the page again doesn't
// format the earlier matches anew. Matches must be added in the order they are to appear, as their
// numbers come from count_.
void PageMatches::Add(const Match& match) {
    AddFile(files_, match.file);
    // The link and the section below must be made with the same count_, before it goes up, or the
    // link would lead to another match.
    nav_ += NavItem(match, count_, false);
    made_.clear();
    AppendMatch(made_, match, count_, false);
    ++count_;
    sections_.Append(made_.str());
}

// Puts the page together from the stored sections, with only the head, the open match and the end
// made afresh. Nothing is added to matches, so it can be called again with a later state of the
// open match.
void WriteFollowedMatchHtml(const PageMatches& matches, const Match* open,
                            const std::vector<match::TotalsRow>& totals,
                            const std::vector<match::Record>& records, bool reloads,
                            const std::function<void(std::string_view)>& write) {
    Contents contents;
    // A copy, because the open match's file may be added to it, and matches must stay as it is.
    contents.files = matches.files_;
    contents.matches = matches.count_ + (open != nullptr ? 1 : 0);
    contents.players = totals.size();
    contents.reloads = reloads;
    contents.nav = &matches.nav_;
    // Declared outside the condition because contents keeps a pointer to it until PageHead has
    // run.
    Markup open_nav;
    Markup open_section;
    if (open != nullptr) {
        AddFile(contents.files, open->file);
        // The open match takes the number after the finished ones, which is also the one Add would
        // give it next, so its link stays the same once it is over.
        open_nav = NavItem(*open, matches.count_, true);
        contents.open_nav = &open_nav;
        AppendMatch(open_section, *open, matches.count_, true);
    }
    write(PageHead(contents).str());
    for (const std::string_view block : matches.sections_.Pieces()) write(block);
    if (open != nullptr) write(open_section.str());
    write(PageEnd(totals, records, reloads).str());
}

}  // namespace ostrel
