// SPDX-License-Identifier: GPL-3.0-or-later
// The game's obituaries, as it prints them: the kill messages, one row per weapon, and the
// deaths a player causes himself or the world causes him. Every other list of weapons or
// phrases (the weapon keys and colours of the output, the matcher's texts, the benchmark's log
// generator) is read from these two tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrel::match {

// The rows of the kill table, in its order.
enum class Weapon : std::uint8_t {
    Pipe,
    Crowbar,
    Pistol,
    Silencer,
    Shotgun,
    Tommygun,
    Flamethrower,
    Grenade,
    GrenadeSplash,
    Rocket,
    RocketSplash,
    Telefrag,
    Hmg,
};

// "VICTIM MESSAGE KILLER SUFFIX", e.g. "Bob was minced by Ann's rocket".
struct KillRow {
    Weapon weapon;
    std::string_view key;      // in the CSV and JSON output
    std::string_view message;  // with the spaces around it
    std::string_view suffix;   // after the killer's name; may be empty
    std::string_view colour;   // of the weapon's bars on the report page
};

inline constexpr auto kKillRows = std::to_array<KillRow>({
    {Weapon::Pipe, "pipe", " was mashed by ", "", "#b08d57"},
    {Weapon::Crowbar, "crowbar", " was severely dented by ", "", "#9aa0a6"},
    {Weapon::Pistol, "pistol", " was busted by ", "'s cap", "#5dade2"},
    {Weapon::Silencer, "silencer", " was silenced by ", "", "#2e86c1"},
    {Weapon::Shotgun, "shotgun", " accepted ", "'s load", "#e67e22"},
    {Weapon::Tommygun, "tommygun", " bows to ", "'s Tommygun", "#f4d03f"},
    {Weapon::Flamethrower, "flamethrower", " roasted in ", "'s torch", "#ff4500"},
    {Weapon::Grenade, "grenade", " fumbled ", "'s grenade", "#58d68d"},
    {Weapon::GrenadeSplash, "grenade_splash", " was mortally wounded by ", "'s shrapnel",
     "#239b56"},
    {Weapon::Rocket, "rocket", " was minced by ", "'s rocket", "#c0392b"},
    {Weapon::RocketSplash, "rocket_splash", " couldn't escape ", "'s blast", "#922b21"},
    {Weapon::Telefrag, "telefrag", " couldn't co-exist with ", "", "#af7ac5"},
    {Weapon::Hmg, "hmg", " was maimed by ", "'s H.M.G.", "#fdfefe"},
});

inline constexpr std::size_t kWeaponCount = kKillRows.size();

// Row i is weapon i, and the last row the enum's last weapon: a weapon is its row's index.
static_assert(
    [] {
        for (std::size_t i = 0; i < kWeaponCount; ++i) {
            if (static_cast<std::size_t>(kKillRows[i].weapon) != i) return false;
        }
        return kKillRows.back().weapon == Weapon::Hmg;
    }(),
    "the kill table lists every weapon once, in the order of Weapon");

// Every weapon in the table's order, for going through PlayerStats::weapons.
inline constexpr std::array<Weapon, kWeaponCount> kWeapons = [] {
    std::array<Weapon, kWeaponCount> weapons{};
    for (std::size_t i = 0; i < kWeaponCount; ++i) weapons[i] = kKillRows[i].weapon;
    return weapons;
}();

constexpr const KillRow& RowOf(Weapon weapon) {
    return kKillRows[static_cast<std::size_t>(weapon)];
}

// "pipe", "crowbar", ..., "hmg": the keys of the CSV and JSON output.
constexpr std::string_view WeaponKey(Weapon weapon) {
    return RowOf(weapon).key;
}

// "NAME PHRASE.", e.g. "Bob cratered.".
struct SelfDeathRow {
    std::string_view phrase;
    bool suicide;  // counts as a suicide
};

inline constexpr auto kSelfDeaths = std::to_array<SelfDeathRow>({
    {"suicides", true},
    {"cratered", true},
    {"was squished", true},
    {"sank like a rock", true},
    {"melted", true},
    {"does a back flip into the lava", true},
    {"blew up", true},
    {"found a way out", true},
    {"saw the light", true},
    {"got blasted", true},
    {"was in the wrong place", true},
    {"that's gotta hurt", true},
    {"tried to put the pin back in", true},
    {"tripped on its own grenade", true},
    {"tripped on her own grenade", true},
    {"tripped on his own grenade", true},
    {"blew itself up", true},
    {"blew herself up", true},
    {"blew himself up", true},
    {"should have used a smaller gun", true},
    {"sucked into his own trap", true},
    {"killed itself", true},
    {"killed herself", true},
    {"killed himself", true},
    {"died", true},
    // A bot that the game removes because it got stuck: no fault of the player.
    {"bot stuck, suicides", false},
});

// The row of a self death by its phrase, for code that picks rows by name; a phrase that is not
// in the table does not compile.
consteval const SelfDeathRow& SelfDeath(std::string_view phrase) {
    for (const SelfDeathRow& row : kSelfDeaths) {
        if (row.phrase == phrase) return row;
    }
    throw "not a self death of the table";
}

}  // namespace ostrel::match
