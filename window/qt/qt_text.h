// SPDX-License-Identifier: GPL-3.0-or-later
// The window's texts, made in UTF-8 by the shared decisions, as Qt strings, and a tooltip that
// shows a text as it is.
#pragma once

#include <QString>
#include <string_view>

namespace ostrel {

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A tooltip of text as plain text on one line: a name from a log or a file name is no markup.
inline QString OneLineTip(const QString& text) {
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

}  // namespace ostrel
