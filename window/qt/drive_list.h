// SPDX-License-Identifier: GPL-3.0-or-later
// The drive selector: the file-system root, the home folder and the mounted volumes a user
// would pick (other disks, removable media), each standing for the folder it opens. Closed and
// open it is drawn flat in its own colours, as the directory and file lists are.
#pragma once

#include <QComboBox>
#include <QString>
#include <vector>

namespace ostrel {

struct Drive {
    QString Path;   // the folder the drive opens
    QString Label;  // what the selector shows
};

// The drives of this machine: "/", the home folder, then the user's volumes that are ready.
std::vector<Drive> UserDrives();

class DriveList final : public QComboBox {
    Q_OBJECT

  public:
    explicit DriveList(QWidget* parent);

    // Replaces the listed drives and selects the one that holds folder, without a Change.
    void SetDrives(const std::vector<Drive>& drives, const QString& folder);
    // Selects the listed drive that holds folder, without a Change.
    void SelectDriveOf(const QString& folder);
    // The folder of the selected drive.
    QString Path() const;

    void showPopup() override;

  signals:
    // The user picked another drive.
    void Change();

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ostrel
