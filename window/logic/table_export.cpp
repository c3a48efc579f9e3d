// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logic/table_export.h"

#include "window/logic/window_rules.h"

namespace ostrel {

// Turns a match record into clipboard or file text and a log's path into a suggested name; the
// formatting itself is left to the report functions.
std::string CopiedTable(const MatchRecord& record, ClipboardLineEnds ends) {
    const std::string table = FormatText(record);
    if (ends == ClipboardLineEnds::Lf) return table;
    std::string crLf;
    // Room for one line end per 16 characters; a table with more only reallocates.
    crLf.reserve(table.size() + table.size() / 16);
    for (const char c : table) {
        if (c == '\n') crLf += '\r';
        crLf += c;
    }
    return crLf;
}

std::string SavedTable(const SavedType& type, const MatchRecord& record, std::string_view path,
                       const std::vector<std::string>& messages) {
    return FormatTable(type.format, record, path, messages);
}

std::string SavedTableName(std::string_view logPath) {
    // The folder goes first, so a dot in its name cuts nothing: "/a.b/log" gives "log-table".
    return std::string(BaseNameOf(FileNameOf(logPath))) + "-table";
}

}  // namespace ostrel
