// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/browse_panel.h"

#include <QDir>
#include <QFile>

#include "window/qt/colors.h"
#include "window/qt/dir_list.h"
#include "window/qt/drive_list.h"
#include "window/qt/file_list.h"
#include "window/qt/qt_text.h"
#include "window/qt/window_fonts.h"

namespace ostrel {

// Both lists read folders through the panel's one reader_, which as a member exists before this
// body runs.
BrowsePanel::BrowsePanel(QWidget* window) : QWidget(window) {
    setGeometry(window->rect());
    Drives = new DriveList(this);
    Drives->setGeometry(ToRect(kDrivesRect));
    Dirs = new DirList(reader_, this);
    Dirs->setGeometry(ToRect(kDirsRect));
    Files = new FileList(reader_, this);
    Files->setGeometry(ToRect(kFilesRect));
    Files->setFont(LoadWindowFonts().List);
    SetListColors();

    // Connected before the first SetPath below, whose Change is what fills Files at start.
    connect(Drives, &DriveList::Change, this, &BrowsePanel::Drives_Change);
    connect(Dirs, &DirList::Change, this, &BrowsePanel::Dirs_Change);
    connect(Files, &FileList::Click, this, &BrowsePanel::FileClicked);

    Dirs->SetPath(QDir::currentPath());
    // Comes after SetPath because the drive to select is found from the folder Dirs then shows.
    Drives->SetDrives(UserDrives(), Dirs->Path());
}

void BrowsePanel::SetListColors() {
    for (QWidget* list : {static_cast<QWidget*>(Drives), static_cast<QWidget*>(Dirs),
                          static_cast<QWidget*>(Files)}) {
        // Qualified because the plain name would find this member function instead of the free
        // one.
        ostrel::SetListColors(list);
    }
}

bool BrowsePanel::OpenFolder(const std::string& folder) {
    if (!Dirs->SetPath(FromBytes(folder))) return false;
    // Files has already been refilled through Dirs's Change. The drive is selected without a
    // Change of its own, which would otherwise open the drive's top folder in place of folder.
    Drives->SelectDriveOf(Dirs->Path());
    return true;
}

bool BrowsePanel::SelectFile(const std::string& name) {
    return Files->Select(QByteArray::fromStdString(name));
}

std::string BrowsePanel::Folder() const {
    return Dirs->PathBytes().toStdString();
}

std::string BrowsePanel::SelectedFile() const {
    return Files->FileBytes().toStdString();
}

void BrowsePanel::ReadDrives() {
    // Lists the volumes mounted now; the current folder stays open.
    Drives->SetDrives(UserDrives(), Dirs->Path());
}

void BrowsePanel::Drives_Change() {
    // A drive that is not ready leaves the folder as it was, without a message.
    Dirs->SetPath(Drives->Path());
}

void BrowsePanel::Dirs_Change() {
    // Passes the raw bytes, since a name that is not valid text would not survive a trip through
    // QString.
    Files->SetPath(Dirs->PathBytes());
}

}  // namespace ostrel
