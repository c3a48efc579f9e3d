#include "window/file_list.h"

#include <QDir>
#include <QKeyEvent>
#include <QStringList>

namespace ostrel {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemClicked, this, [this] { emit Click(); });
}

void FileList::SetPath(const QString& folder) {
    path_ = folder;
    clear();
    // QDir matches name filters without regard to case unless told otherwise, as the pattern's
    // home platform does: QCONSOLE.LOG is listed too.
    const QDir dir(folder, QStringLiteral("*.log;*.txt"), QDir::Name | QDir::IgnoreCase,
                   QDir::Files | QDir::Hidden | QDir::System);
    addItems(dir.entryList());
}

QString FileList::FileName() const {
    const QListWidgetItem* item = currentItem();
    return item != nullptr && item->isSelected() ? item->text() : QString();
}

void FileList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !FileName().isEmpty()) {
        emit Click();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace ostrel
