// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logic/window_texts.h"

#include <utility>
#include <vector>

#include "analysis/app_info.h"

namespace ostrel {
namespace {

std::string BuildText() {
    return " BUILD: " + std::string(kVersionText);
}

}  // namespace

std::string StartInfoLine() {
    return "Select LOG file (example: qconsole.log)   " + BuildText();
}

std::string ResultsInfoLine(std::string_view fileName, std::string_view note) {
    return "FILE: " + std::string(fileName) + "    " + std::string(note) + "    " + BuildText();
}

InfoLine FittedResultsInfoLine(std::string_view fileName, std::string_view note, int width,
                               const TextWidth& textWidth) {
    std::string line = ResultsInfoLine(fileName, note);
    if (textWidth(line) <= width) return {std::move(line), {}};
    // The places a name may be cut: before each character, never inside one (a byte that is no
    // UTF-8 continuation starts one, as the front ends decode names).
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at < fileName.size(); ++at) {
        if ((static_cast<unsigned char>(fileName[at]) & 0xC0) != 0x80) cuts.push_back(at);
    }
    const auto shortened = [&](std::size_t cut) {
        return ResultsInfoLine(std::string(fileName.substr(0, cuts[cut])) + "\u2026", note);
    };
    // The longest cut that fits; a line is no narrower for a longer name, so halving finds it.
    std::size_t fits = 0;
    std::size_t tooLong = cuts.size();
    while (tooLong - fits > 1) {
        const std::size_t middle = fits + (tooLong - fits) / 2;
        (textWidth(shortened(middle)) <= width ? fits : tooLong) = middle;
    }
    return {cuts.empty() ? std::move(line) : shortened(fits), std::string(fileName)};
}

std::string_view MessageTitle(std::string_view title) {
    return title.empty() ? kAppTitle : title;
}

std::string CannotSaveMessage(SavedThing thing, std::string_view path, std::string_view reason) {
    const std::string_view what = thing == SavedThing::Table ? "the table" : "the match report";
    return "Cannot save " + std::string(what) + " to " + std::string(path) + ": " +
           std::string(reason);
}

std::string NoBrowserMessage(std::string_view path) {
    return "No web browser opened the match report; it is saved as " + std::string(path);
}

}  // namespace ostrel
