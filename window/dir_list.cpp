#include "window/dir_list.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStringList>
#include <QStyle>

namespace ostrel {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kIndentSpaces = 2;

// "/a/b" -> "/", "/a", "/a/b"
QStringList FoldersDownTo(const QString& path) {
    QStringList folders = {QStringLiteral("/")};
    QString folder;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        folder += '/' + part;
        folders.append(folder);
    }
    return folders;
}

QString Indented(qsizetype level, const QString& name) {
    return QString(level * kIndentSpaces, QLatin1Char(' ')) + name;
}

// A folder that can be listed and entered. A link to nothing, or to a file, is no folder,
// whatever its name.
bool OpensAsFolder(const QFileInfo& info) {
    return info.isDir() && info.isExecutable() && info.isReadable();
}

}  // namespace

DirList::DirList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemDoubleClicked, this, &DirList::Open);
}

bool DirList::SetPath(const QString& folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!OpensAsFolder(QFileInfo(path))) return false;
    // Hidden folders are listed: game logs under Wine live below ~/.wine.
    QFileInfoList subfolders =
        QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                 QDir::Name | QDir::IgnoreCase);
    subfolders.removeIf([](const QFileInfo& subfolder) { return !OpensAsFolder(subfolder); });

    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    clear();
    const QStringList ancestors = FoldersDownTo(path);
    for (qsizetype level = 0; level < ancestors.size(); ++level) {
        const QString& ancestor = ancestors[level];
        const QString name = level == 0 ? ancestor : QFileInfo(ancestor).fileName();
        auto* item = new QListWidgetItem(open, Indented(level, name), this);
        item->setData(kPathRole, ancestor);
    }
    setCurrentRow(count() - 1);
    for (const QFileInfo& subfolder : subfolders) {
        auto* item =
            new QListWidgetItem(closed, Indented(ancestors.size(), subfolder.fileName()), this);
        item->setData(kPathRole, subfolder.absoluteFilePath());
    }

    const bool changed = path != path_;
    path_ = path;
    if (changed) emit Change();
    return true;
}

void DirList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Open(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirList::Open(const QListWidgetItem* item) {
    if (item != nullptr) SetPath(item->data(kPathRole).toString());
}

}  // namespace ostrel
