// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/dialogs.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

#include "window/qt/qt_text.h"

namespace ostrel {

// question.types must hold at least one type: the suffix fallback reads the first.
std::optional<SaveAnswer> AskSavePath(QWidget* parent, const SaveQuestion& question) {
    QFileDialog dialog(parent, FromUtf8(question.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const FileType& type : question.types) filters.append(FromUtf8(type.filter));
    dialog.setNameFilters(filters);
    // An index of -1, from a filter not found, becomes a huge unsigned number and so falls back to
    // the first type's suffix.
    const auto suffixOf = [&question](qsizetype index) {
        const auto type = static_cast<std::size_t>(index);
        return FromUtf8(type < question.types.size() ? question.types[type].suffix
                                                     : question.types.front().suffix);
    };
    // Set once by hand, because filterSelected comes only when the user picks a filter.
    dialog.setDefaultSuffix(suffixOf(0));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(suffixOf(filters.indexOf(filter)));
    });
    // The folder goes first, so that the bare name is then selected inside it.
    dialog.setDirectory(FromBytes(question.folder));
    dialog.selectFile(FromBytes(question.name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // The position in filters is also the position in question.types, as both were filled in the
    // same order; a filter not found counts as type 0.
    const qsizetype type = filters.indexOf(dialog.selectedNameFilter());
    return SaveAnswer{ToBytes(dialog.selectedFiles().first()),
                      type < 0 ? 0 : static_cast<std::size_t>(type)};
}

std::string CachedPagesFolder() {
    // The folder is created on each call if needed, parents included; an existing one is left as
    // it is.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                           QStringLiteral("/reports");
    QDir().mkpath(folder);
    return ToBytes(folder);
}

bool OpenPageInBrowser(const std::string& path) {
    // fromLocalFile escapes the path, so a "#" in a file name stays part of it and does not start
    // a fragment.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(FromBytes(path)));
}

void CopyTextToClipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(FromUtf8(text));
}

}  // namespace ostrel
