#include "analysis/discovery.h"

#include <string>

#include "analysis/text_search.h"

namespace ostrel {

bool IsKnownPlayer(const MatchRecord& record, std::string_view name) {
    for (int p = 1; p <= record.PlayerCount; ++p) {
        if (record.PlayerNames[static_cast<std::size_t>(p)] == name) return true;
    }
    return false;
}

PresenceMatch FindPresence(std::string_view line) {
    for (std::size_t i = 0; i < PresencePhrases.size(); ++i) {
        if (const std::size_t pos = Position(line, PresencePhrases[i]); pos > 0) return {i, pos};
    }
    return {};
}

bool DiscoverLine(MatchRecord& record, const LogLine& line, MessageSink& messages) {
    if (line.empty) {
        record.PlayerCount = 0;
        messages.ShowMessage("It's NOT Kingpin log file or file is corrupted!",
                             "Info:", MessageIcon::Information);
        return false;
    }
    const PresenceMatch match = FindPresence(line.text);
    // A phrase at the very start leaves no room for a name.
    if (match.position < 2) return true;

    // The name is everything before the phrase except the one separating character.
    const std::string_view name = line.text.substr(0, match.position - 2);
    if (IsKnownPlayer(record, name)) return true;

    ++record.PlayerCount;
    if (record.PlayerCount > record.MaxPlayers) {
        messages.ShowMessage(
            "Too many players in log. Max. is " + std::to_string(record.MaxPlayers) + "!",
            "Info:", MessageIcon::Information);
        return false;
    }
    record.PlayerNames[static_cast<std::size_t>(record.PlayerCount)] = name;
    return true;
}

}  // namespace ostrel
