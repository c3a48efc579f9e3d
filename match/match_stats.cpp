#include "match/match_stats.h"

#include <array>
#include <charconv>

namespace ostrel::match {

std::optional<Weapon> FavouriteWeapon(const PlayerStats& player) {
    std::optional<Weapon> favourite;
    Count most = 0;
    for (const Weapon weapon : kWeapons) {
        const Count frags = player.weapons[static_cast<std::size_t>(weapon)];
        if (frags > most) {
            most = frags;
            favourite = weapon;
        }
    }
    return favourite;
}

std::string FormatKillDeath(Count frags, Count deaths) {
    const Count per = deaths > 0 ? deaths : 1;
    // Hundredths, rounded half up, in whole numbers: no floating point to print differently.
    // Every frag is a line of the log, so the products stay far from the type's limit.
    const Count hundredths = (frags * 200 + per) / (per * 2);
    // Written at once: every table row has one.
    std::array<char, 32> text{};
    char* end = std::to_chars(text.data(), text.data() + text.size() - 3, hundredths / 100).ptr;
    const Count rest = hundredths % 100;
    end[0] = '.';
    end[1] = static_cast<char>('0' + rest / 10);
    end[2] = static_cast<char>('0' + rest % 10);
    return std::string(text.data(), end + 3);
}

}  // namespace ostrel::match
