// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/drive_list.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "window/logic/drives.h"
#include "window/qt/qt_text.h"

namespace ostrel {

std::vector<Drive> UserDrives() {
    std::vector<MountedVolume> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // Volumes that are not ready are passed on with the flag false and are not dropped here.
        // The isDir test is there because a volume can be mounted on a single file, which could
        // not be opened as a folder.
        volumes.push_back({ToBytes(root), volume.device().toStdString(),
                           ToBytes(volume.displayName()),
                           volume.isValid() && volume.isReady() && QFileInfo(root).isDir()});
    }
    std::vector<Drive> drives;
    for (const ListedDrive& drive : ListedDrives(ToBytes(QDir::homePath()), volumes)) {
        drives.push_back({FromBytes(drive.path), FromBytes(drive.label)});
    }
    return drives;
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    // A plain list, not the style's menu look, so that the drop-down takes the list colours.
    setItemDelegate(new QStyledItemDelegate(this));
    // Qt raises this signal for changes made by code as well as by the user, so the methods below
    // block signals to keep Change for the user's picks.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit Change(); });
}

void DriveList::SetDrives(const std::vector<Drive>& drives, const QString& folder) {
    // clear() and the first addItem move the current index. Unblocked, each move would raise
    // Change and BrowsePanel would leave the folder being shown.
    const QSignalBlocker quiet(this);
    clear();
    for (const Drive& drive : drives) addItem(drive.Label, drive.Path);
    SelectDriveOf(folder);
}

void DriveList::SelectDriveOf(const QString& folder) {
    // Blockers nest: when called from SetDrives, this one restores the blocked state it found, not
    // an open one.
    const QSignalBlocker quiet(this);
    std::vector<std::string> paths;
    for (int index = 0; index < count(); ++index) {
        paths.push_back(ToBytes(itemData(index).toString()));
    }
    const std::size_t drive = DriveHolding(ToBytes(folder), paths);
    // An answer at or past the end means that no listed drive holds the folder; -1 then leaves the
    // selector without a selection.
    setCurrentIndex(drive < paths.size() ? static_cast<int>(drive) : -1);
}

void DriveList::showPopup() {
    // The drop-down is a window of its own and does not inherit the selector's colours.
    view()->window()->setPalette(palette());
    // Both palettes are set at each opening, so a later change of the list colours reaches the
    // drop-down too.
    view()->setPalette(palette());
    QComboBox::showPopup();
}

// Drawn by hand: styles give the closed face a gradient of their own button colours.
void DriveList::paintEvent(QPaintEvent*) {
    // Painted from back to front: background, sunken frame, arrow, then the name with its focus
    // mark.
    QStylePainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));

    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.frameShape = QFrame::StyledPanel;
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    painter.drawControl(QStyle::CE_ShapedFrame, frame);

    QStyleOptionComboBox option;
    // This option serves only to ask the style where the arrow goes; the combo box itself is not
    // drawn with it.
    initStyleOption(&option);
    const QRect arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    QStyleOption arrowOption;
    arrowOption.initFrom(this);
    arrowOption.rect = arrow.adjusted(3, 3, -3, -3);
    // Styles differ in which role they draw the arrow with, so both get the text colour.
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
    // In a selector 200 wide whose arrow area starts at 180, the text area runs from 3 to 178, so
    // it is 176 wide. Two pixels of margin on each side leave 172, the width at which a long name
    // is cut with an ellipsis.
    painter.drawText(text.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, text.width() - 4));
}

QString DriveList::Path() const {
    // Without a selection the data is empty and so is the string.
    return currentData().toString();
}

}  // namespace ostrel
