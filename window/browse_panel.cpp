// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/browse_panel.h"

#include <QDir>
#include <QFile>

#include "window/colors.h"
#include "window/dir_list.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/logic/folder_listing.h"
#include "window/logic/window_rules.h"
#include "window/window_fonts.h"

namespace ostrel {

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

    // Connected before the first SetPath below, whose Change is what fills Files for the starting
    // folder.
    connect(Drives, &DriveList::Change, this, &BrowsePanel::Drives_Change);
    connect(Dirs, &DirList::Change, this, &BrowsePanel::Dirs_Change);
    connect(Files, &FileList::Click, this, &BrowsePanel::FileClicked);

    Dirs->SetPath(QDir::currentPath());
    Drives->SetDrives(UserDrives(), Dirs->Path());
}

void BrowsePanel::SetListColors() {
    for (QWidget* list : {static_cast<QWidget*>(Drives), static_cast<QWidget*>(Dirs),
                          static_cast<QWidget*>(Files)}) {
        // Qualified, because the member function of the same name hides the free one here.
        ostrel::SetListColors(list);
    }
}

bool BrowsePanel::OpenFolder(const QString& folder) {
    if (!Dirs->SetPath(folder)) return false;
    // Takes the path from Dirs, which is absolute and cleaned, not the text passed in. The
    // selection raises no Change, so the folder just opened is not replaced by the drive's root.
    Drives->SelectDriveOf(Dirs->Path());
    return true;
}

void BrowsePanel::Refresh() {
    // Read before anything is reopened: listing the folder again clears Files and its selection.
    const QByteArray selected = Files->FileBytes();
    const std::string folder =
        FolderToRefresh(Dirs->PathBytes().toStdString(), kPathSeparator, reader_);
    // An empty result means there is no folder to open, and Dirs keeps what it shows.
    if (!folder.empty()) OpenFolder(QFile::decodeName(QByteArray::fromStdString(folder)));
    Drives->SetDrives(UserDrives(), Dirs->Path());
    // Selects the entry without raising Click, so a refresh does not start an analysis.
    if (!selected.isEmpty()) Files->Select(selected);
}

void BrowsePanel::Drives_Change() {
    // A drive that is not ready leaves the folder as it was, without a message.
    Dirs->SetPath(Drives->Path());
}

void BrowsePanel::Dirs_Change() {
    // Handed over as bytes, since a folder name that is not valid UTF-8 could be altered on its
    // way through text.
    Files->SetPath(Dirs->PathBytes());
}

}  // namespace ostrel
