// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logic/window_texts.h"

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

std::string ResultsInfoLine(std::string_view fileName) {
    return "FILE: " + std::string(fileName) + "    LEGEND: T = total, F = frags, S = suicides    " +
           BuildText();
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
