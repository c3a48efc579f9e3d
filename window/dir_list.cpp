// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/dir_list.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStyle>

#include "window/logic/folder_listing.h"

namespace ostrel {
namespace {

// Each entry carries its full path as bytes, because its visible text is indented and decoded and
// cannot be used to open the folder.
constexpr int kPathRole = Qt::UserRole;
constexpr int kIndentSpaces = 2;

QString Indented(std::size_t level, const QByteArray& name) {
    return QString(static_cast<qsizetype>(level) * kIndentSpaces, QLatin1Char(' ')) +
           QString::fromUtf8(name);
}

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
    // A relative folder is resolved against the current directory, and dots and doubled slashes
    // are removed: "/home/a/../b/" becomes "/home/b".
    return SetPathBytes(QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath())));
}

// Both ways of changing folder, SetPath and Open, end here. The folder is tested and read before
// the list is touched, so a failure leaves the entries and path_ unchanged.
bool DirList::SetPathBytes(const QByteArray& path) {
    const std::string folder = path.toStdString();
    if (!reader_.Opens(folder)) return false;
    const auto entries = reader_.Read(folder);
    if (!entries) return false;

    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    clear();
    const std::vector<std::string> ancestors = FoldersDownTo(folder, '/');
    for (std::size_t level = 0; level < ancestors.size(); ++level) {
        const QByteArray ancestor = Bytes(ancestors[level]);
        // The root is shown whole, as nothing follows its slash; "/home/user" is shown as "user".
        const QByteArray name = level == 0 ? ancestor : ancestor.mid(ancestor.lastIndexOf('/') + 1);
        auto* item = new QListWidgetItem(open, Indented(level, name), this);
        item->setData(kPathRole, ancestor);
    }
    // At this point the last row is the folder itself; once the subfolders are added it no longer
    // is.
    setCurrentRow(count() - 1);
    // The root already ends in a slash, and a second one would give "//home".
    const QByteArray prefix = path.endsWith('/') ? path : path + '/';
    for (const std::string& name : ListedFolders(*entries)) {
        auto* item = new QListWidgetItem(closed, Indented(ancestors.size(), Bytes(name)), this);
        item->setData(kPathRole, prefix + Bytes(name));
    }

    // Set before Change is raised, because the receiver asks for the new path.
    path_ = path;
    emit Change();
    return true;
}

void DirList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With no current entry this passes null, which Open ignores.
        Open(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirList::Open(const QListWidgetItem* item) {
    // toByteArray gives a value of its own, so the path outlives the item, which clear() deletes
    // during the call.
    if (item != nullptr) SetPathBytes(item->data(kPathRole).toByteArray());
}

}  // namespace ostrel
