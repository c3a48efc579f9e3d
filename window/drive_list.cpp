#include "window/drive_list.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>

namespace ostrel {
namespace {

// Mount points that belong to the system rather than to the user's data.
bool IsSystemMount(const QString& root) {
    static const QStringList kSystemTrees = {
        QStringLiteral("/boot"), QStringLiteral("/dev"),  QStringLiteral("/etc"),
        QStringLiteral("/proc"), QStringLiteral("/snap"), QStringLiteral("/sys"),
        QStringLiteral("/usr"),  QStringLiteral("/var"),  QStringLiteral("/run"),
    };
    if (root.startsWith(QStringLiteral("/run/media/"))) return false;
    for (const QString& tree : kSystemTrees) {
        if (root == tree || root.startsWith(tree + QLatin1Char('/'))) return true;
    }
    return false;
}

// A volume a user would open: a real block device (no proc, tmpfs, overlay and the like)
// mounted on a folder outside the system's own trees, and ready to be read.
bool IsUserVolume(const QStorageInfo& volume) {
    const QString root = volume.rootPath();
    return volume.isValid() && volume.isReady() && root != QStringLiteral("/") &&
           volume.device().startsWith("/dev/") && !IsSystemMount(root) && QFileInfo(root).isDir();
}

QString VolumeLabel(const QStorageInfo& volume) {
    const QString name = volume.displayName();
    return name == volume.rootPath() ? name
                                     : volume.rootPath() + QStringLiteral("  [") + name + ']';
}

}  // namespace

std::vector<Drive> UserDrives() {
    const QString home = QDir::homePath();
    std::vector<Drive> drives = {{QStringLiteral("/"), QStringLiteral("/")},
                                 {home, home + QStringLiteral("  [Home]")}};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (IsUserVolume(volume) && volume.rootPath() != home) {
            drives.push_back({volume.rootPath(), VolumeLabel(volume)});
        }
    }
    return drives;
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit Change(); });
}

void DriveList::SetDrives(const std::vector<Drive>& drives, const QString& folder) {
    const QSignalBlocker quiet(this);
    clear();
    int best = -1;
    qsizetype bestLength = -1;
    for (const Drive& drive : drives) {
        addItem(drive.Label, drive.Path);
        // The drive is the longest listed path that folder lies in.
        const QString prefix = drive.Path.endsWith('/') ? drive.Path : drive.Path + '/';
        const bool holds = folder == drive.Path || folder.startsWith(prefix);
        if (holds && drive.Path.size() > bestLength) {
            best = count() - 1;
            bestLength = drive.Path.size();
        }
    }
    setCurrentIndex(best);
}

QString DriveList::Path() const {
    return currentData().toString();
}

}  // namespace ostrel
