// SPDX-License-Identifier: GPL-3.0-or-later
// The window's texts, made in UTF-8 by the shared decisions, as Qt strings; paths between the
// file system's bytes and Qt's strings; and a tooltip that shows a text as it is.
#pragma once

#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace ostrel {

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A path (or a name) as the file system names it, bytes and all, as Qt's string, and back.
inline QString FromBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}
inline std::string ToBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A tooltip of text as plain text on one line: a name from a log or a file name is no markup.
inline QString OneLineTip(const QString& text) {
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

}  // namespace ostrel
