#include "window/file_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <QKeyEvent>
#include <algorithm>
#include <memory>
#include <vector>

namespace ostrel {
namespace {

constexpr int kBytesRole = Qt::UserRole;

// "*.log;*.txt" without regard to case, as on the pattern's home platform: QCONSOLE.LOG too.
bool MatchesPattern(const QByteArray& name) {
    const QByteArray lower = name.toLower();
    return lower.endsWith(".log") || lower.endsWith(".txt");
}

// Everything but folders: a file behind a symbolic link, and also what is no regular file
// (a link to nothing, a FIFO), which the analysis then reports.
bool IsListedKind(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode);
}

// The matching names in folder, read byte for byte: Qt's own listing leaves out names that are
// not valid UTF-8.
std::vector<QByteArray> MatchingNames(const QByteArray& folder) {
    std::vector<QByteArray> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == ".." || !MatchesPattern(name)) continue;
        if (IsListedKind(folder + '/' + name)) names.push_back(name);
    }
    return names;
}

}  // namespace

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemClicked, this, [this] { emit Click(); });
}

void FileList::SetPath(const QString& folder) {
    path_ = folder;
    clear();
    std::vector<QByteArray> names = MatchingNames(QFile::encodeName(folder));
    std::vector<std::pair<QString, QByteArray>> shown;
    for (QByteArray& name : names) shown.emplace_back(QString::fromUtf8(name), std::move(name));
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    for (const auto& [text, bytes] : shown) {
        auto* item = new QListWidgetItem(text, this);
        item->setData(kBytesRole, bytes);
    }
}

QString FileList::FileName() const {
    const QListWidgetItem* item = currentItem();
    return item != nullptr && item->isSelected() ? item->text() : QString();
}

QByteArray FileList::FileBytes() const {
    const QListWidgetItem* item = currentItem();
    return item != nullptr && item->isSelected() ? item->data(kBytesRole).toByteArray()
                                                 : QByteArray();
}

bool FileList::Select(const QByteArray& name) {
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(kBytesRole).toByteArray() == name) {
            setCurrentRow(row);
            scrollToItem(item(row));
            return true;
        }
    }
    return false;
}

void FileList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !FileBytes().isEmpty()) {
        // A held Enter repeats: only a fresh press starts a run, or each repeat would close
        // the run's message box and start the run again.
        if (!event->isAutoRepeat()) emit Click();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace ostrel
