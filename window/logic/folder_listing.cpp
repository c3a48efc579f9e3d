// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logic/folder_listing.h"

#include <algorithm>
#include <cstdint>

namespace ostrel {
namespace {

// Decides which entries of a folder the two lists show, in what order and with what indentation.
// ListedFiles and ListedFolders filter the entries a FolderReader found and sort them with
// ListedBefore, which compares case-folded code points decoded from UTF-8. ListedDirs puts the way
// from the root, cut by FoldersDownTo, in front of the subfolders. FolderToRefresh walks the same
// way upwards and is the one function here that asks the reader itself.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    if (end.size() > text.size()) return false;
    const std::string_view tail = text.substr(text.size() - end.size());
    return std::equal(tail.begin(), tail.end(), end.begin(),
                      [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

// The next code point of UTF-8 text at position; a byte that starts no valid sequence stands
// for U+FFFD, as the lists show it.
char32_t NextCodePoint(std::string_view text, std::size_t& position) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto lead = static_cast<std::uint8_t>(text[position++]);
    if (lead < 0x80) return lead;
    std::size_t extra = 0;
    char32_t point = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        point = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        point = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        point = lead & 0x07u;
    } else {
        return kReplacement;
    }
    // On a cut or broken sequence only the lead byte is consumed, so the next call starts at the
    // byte after it and nothing is skipped. A good one moves past all its bytes: C3 A9 gives (3 <<
    // 6) | 0x29 = 0xE9.
    if (position + extra > text.size()) return kReplacement;
    for (std::size_t k = 0; k < extra; ++k) {
        const auto next = static_cast<std::uint8_t>(text[position + k]);
        if ((next & 0xC0) != 0x80) return kReplacement;
        point = (point << 6) | (next & 0x3Fu);
    }
    position += extra;
    return point;
}

// The lower-case form of the letters whose case the lists ignore: Latin (with the accented
// letters of the Western and Central European alphabets), Greek and Cyrillic.
char32_t Folded(char32_t c) {
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    // Has to precede the pair rule: the lower case of 0x178 lies back in Latin-1, while the pair
    // rule would turn this even code point into 0x179.
    if (c == 0x178) return 0xFF;
    // Latin Extended-A pairs: upper case on the even code point, but odd in two stretches.
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x17F) {
        // Only the upper-case half of a pair moves: 0x100 is even outside the odd stretches and
        // becomes 0x101, 0x101 stays, and 0x139 inside one becomes 0x13A. The code points excluded
        // above have no such neighbour.
        return (c % 2 == 1) == oddUpper ? c + 1 : c;
    }
    return c;
}

std::vector<std::string> SortedNames(std::vector<std::string> names) {
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return ListedBefore(a, b); });
    return names;
}

}  // namespace

bool MatchesFilePattern(std::string_view name) {
    std::string_view patterns = kFilePattern;
    while (!patterns.empty()) {
        // For "*.log;*.txt" end is 5, so the ending tested is ".log". The last pattern has no
        // semicolon, and the two std::min calls then keep the cut within the text until nothing is
        // left.
        const std::size_t end = std::min(patterns.find(';'), patterns.size());
        // Each pattern is "*" and an ending.
        if (EndsWithIgnoringCase(name, patterns.substr(1, end - 1))) return true;
        patterns.remove_prefix(std::min(end + 1, patterns.size()));
    }
    return false;
}

bool ListedBefore(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = Folded(NextCodePoint(a, i));
        const char32_t y = Folded(NextCodePoint(b, j));
        if (x != y) return x < y;
    }
    // One name is the beginning of the other, and the shorter comes first. Names equal but for
    // case fall to their bytes below, "A.log" before "a.log", which keeps the order strict, as
    // std::sort requires, and the same on each listing.
    if (i < a.size() || j < b.size()) return j < b.size();
    return a < b;
}

std::vector<std::string> ListedFiles(const std::vector<FolderEntry>& entries) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries) {
        if (!entry.isFolder && MatchesFilePattern(entry.name)) names.push_back(entry.name);
    }
    return SortedNames(std::move(names));
}

std::vector<std::string> ListedFolders(const std::vector<FolderEntry>& entries) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries) {
        if (entry.isFolder && entry.opens) names.push_back(entry.name);
    }
    return SortedNames(std::move(names));
}

std::vector<std::string> FoldersDownTo(std::string_view path, char separator) {
    const std::size_t rootEnd = path.find(separator);
    // Without a separator there is no root to split off, so the path is its own single entry. The
    // result is therefore never empty.
    if (rootEnd == std::string_view::npos) return {std::string(path)};
    std::vector<std::string> folders = {std::string(path.substr(0, rootEnd + 1))};
    std::size_t start = rootEnd + 1;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find(separator, start), path.size());
        // Doubled or trailing separators give empty pieces, which are skipped: "/a//b/" yields the
        // same folders as "/a/b".
        if (end > start) {
            std::string folder = folders.back();
            // The root already ends in its separator; the deeper folders do not.
            if (folder.back() != separator) folder += separator;
            folder += path.substr(start, end - start);
            folders.push_back(std::move(folder));
        }
        start = end + 1;
    }
    return folders;
}

DirsListing ListedDirs(std::string_view folder, char separator,
                       const std::vector<FolderEntry>& entries) {
    constexpr std::size_t kIndentSpaces = 2;
    DirsListing listing;
    const std::vector<std::string> way = FoldersDownTo(folder, separator);
    for (std::size_t level = 0; level < way.size(); ++level) {
        const std::string_view path = way[level];
        // The root is shown whole, as cutting "/" after its last separator would leave no text.
        // For "/a/b" with a subfolder c the texts are "/", "a", "b" and "c", indented by 0, 2, 4
        // and 6 spaces, and current is 2.
        const std::string_view name = level == 0 ? path : path.substr(path.rfind(separator) + 1);
        listing.entries.push_back(
            {std::string(level * kIndentSpaces, ' ') + std::string(name), way[level], true});
    }
    listing.current = way.empty() ? 0 : way.size() - 1;
    std::string prefix(folder);
    if (!prefix.ends_with(separator)) prefix += separator;
    const std::string indent(way.size() * kIndentSpaces, ' ');
    for (const std::string& name : ListedFolders(entries)) {
        listing.entries.push_back({indent + name, prefix + name, false});
    }
    return listing;
}

std::string FolderToRefresh(std::string_view folder, char separator, const FolderReader& reader) {
    const std::vector<std::string> way = FoldersDownTo(folder, separator);
    // Goes from the folder itself towards the root, so the first that opens is the nearest: with
    // "/a/b" gone, "/a" is tried before "/".
    for (auto up = way.rbegin(); up != way.rend(); ++up) {
        if (reader.Opens(*up)) return *up;
    }
    return {};
}

}  // namespace ostrel
