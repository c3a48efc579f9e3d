// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/file_list.h"

#include <QFile>
#include <QKeyEvent>

#include "window/logic/folder_listing.h"
#include "window/qt/key_press.h"

namespace ostrel {
namespace {

// Lists the files a reader finds in a folder and raises Click for a chosen one. Each item holds
// its name twice: decoded text for display and the exact bytes under kBytesRole. Select and
// FileBytes go by the bytes, because two names with undecodable bytes can look the same as text.
constexpr int kBytesRole = Qt::UserRole;

}  // namespace

FileList::FileList(const FolderReader& reader, QWidget* parent)
    : QListWidget(parent), reader_(reader) {
    connect(this, &QListWidget::itemClicked, this, [this] { emit Click(); });
}

QString FileList::Path() const {
    return QFile::decodeName(path_);
}

void FileList::SetPath(const QByteArray& folder) {
    // Stored before the read, so Path gives the requested folder even when the read fails and the
    // list stays empty.
    path_ = folder;
    clear();
    const auto entries = reader_.Read(folder.toStdString());
    if (!entries) return;
    for (const std::string& name : ListedFiles(*entries)) {
        const QByteArray bytes = QByteArray::fromStdString(name);
        auto* item = new QListWidgetItem(QString::fromUtf8(bytes), this);
        item->setData(kBytesRole, bytes);
    }
}

QString FileList::FileName() const {
    const QListWidgetItem* item = currentItem();
    return item != nullptr && item->isSelected() ? item->text() : QString();
}

QByteArray FileList::FileBytes() const {
    const QListWidgetItem* item = currentItem();
    // An item can be current without being selected, so both are checked.
    return item != nullptr && item->isSelected() ? item->data(kBytesRole).toByteArray()
                                                 : QByteArray();
}

bool FileList::Select(const QByteArray& name) {
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(kBytesRole).toByteArray() == name) {
            // This does not emit itemClicked, so selecting from code raises no Click.
            setCurrentRow(row);
            scrollToItem(item(row));
            return true;
        }
    }
    return false;
}

void FileList::keyPressEvent(QKeyEvent* event) {
    switch (FilesKeyDown(KeyPressOf(*event), !FileBytes().isEmpty())) {
        case FilesKeyAction::Run:
            emit Click();
            event->accept();
            return;
        case FilesKeyAction::Swallow:
            event->accept();
            return;
        case FilesKeyAction::PassOn:
            QListWidget::keyPressEvent(event);
            return;
    }
}

}  // namespace ostrel
