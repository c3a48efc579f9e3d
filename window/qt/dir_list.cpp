// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/dir_list.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStyle>

#include "window/logic/folder_listing.h"
#include "window/logic/window_rules.h"

namespace ostrel {
namespace {

// Each item carries its path as bytes beside the decoded text, so opening it does not depend on
// how the name is shown.
constexpr int kPathRole = Qt::UserRole;

QByteArray Bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

}  // namespace

DirList::DirList(const FolderReader& reader, QWidget* parent)
    : QListWidget(parent), reader_(reader) {
    connect(this, &QListWidget::itemDoubleClicked, this, &DirList::Open);
}

QString DirList::Path() const {
    return QFile::decodeName(path_);
}

bool DirList::SetPath(const QString& folder) {
    // A relative folder is resolved against the process's current directory; cleanPath then
    // removes "." and ".." by text alone.
    return SetPathBytes(QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath())));
}

bool DirList::SetPathBytes(const QByteArray& path) {
    const std::string folder = path.toStdString();
    // Both checks stand before clear(), so a folder that fails leaves the list and path_
    // untouched.
    if (!reader_.Opens(folder)) return false;
    const auto entries = reader_.Read(folder);
    if (!entries) return false;

    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    clear();
    const DirsListing listing = ListedDirs(folder, kPathSeparator, *entries);
    for (const DirsEntry& entry : listing.entries) {
        // Giving the list as parent also appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(entry.onTheWay ? open : closed,
                                         QString::fromUtf8(Bytes(entry.text)), this);
        item->setData(kPathRole, Bytes(entry.path));
    }
    setCurrentRow(static_cast<int>(listing.current));

    // Stored before Change is raised, since BrowsePanel answers the signal by reading PathBytes().
    path_ = path;
    emit Change();
    return true;
}

void DirList::keyPressEvent(QKeyEvent* event) {
    // Return is the main key, Enter the one on the keypad.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Open(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirList::Open(const QListWidgetItem* item) {
    // The path is copied out of the item first, because a successful SetPathBytes clears the list
    // and deletes the item. Item is null when Enter is pressed with no current entry.
    if (item != nullptr) SetPathBytes(item->data(kPathRole).toByteArray());
}

}  // namespace ostrel
