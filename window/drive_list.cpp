#include "window/drive_list.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QStyledItemDelegate>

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
    // A plain list, not the style's menu look, so that the drop-down takes the list colours.
    setItemDelegate(new QStyledItemDelegate(this));
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit Change(); });
}

void DriveList::SetDrives(const std::vector<Drive>& drives, const QString& folder) {
    const QSignalBlocker quiet(this);
    clear();
    for (const Drive& drive : drives) addItem(drive.Label, drive.Path);
    SelectDriveOf(folder);
}

void DriveList::SelectDriveOf(const QString& folder) {
    const QSignalBlocker quiet(this);
    int best = -1;
    qsizetype bestLength = -1;
    for (int index = 0; index < count(); ++index) {
        // The drive is the longest listed path that folder lies in.
        const QString path = itemData(index).toString();
        const QString prefix = path.endsWith('/') ? path : path + '/';
        const bool holds = folder == path || folder.startsWith(prefix);
        if (holds && path.size() > bestLength) {
            best = index;
            bestLength = path.size();
        }
    }
    setCurrentIndex(best);
}

void DriveList::showPopup() {
    // The drop-down is a window of its own and does not inherit the selector's colours.
    view()->window()->setPalette(palette());
    view()->setPalette(palette());
    QComboBox::showPopup();
}

// Drawn by hand: styles give the closed face a gradient of their own button colours.
void DriveList::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));

    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.frameShape = QFrame::StyledPanel;
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    painter.drawControl(QStyle::CE_ShapedFrame, frame);

    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    QStyleOption arrowOption;
    arrowOption.initFrom(this);
    arrowOption.rect = arrow.adjusted(3, 3, -3, -3);
    arrowOption.palette.setColor(QPalette::ButtonText, palette().color(QPalette::Text));
    arrowOption.palette.setColor(QPalette::WindowText, palette().color(QPalette::Text));
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrowOption);

    // With the focus the name is marked as the lists mark their selected entry: inverted.
    const QRect text = rect().adjusted(3, 3, -(width() - arrow.left()) - 1, -3);
    QPalette::ColorRole textRole = QPalette::Text;
    if (hasFocus()) {
        painter.fillRect(text, palette().color(QPalette::Highlight));
        textRole = QPalette::HighlightedText;
    }
    painter.setPen(palette().color(textRole));
    painter.drawText(text.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, text.width() - 4));
}

QString DriveList::Path() const {
    return currentData().toString();
}

}  // namespace ostrel
