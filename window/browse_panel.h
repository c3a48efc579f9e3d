// SPDX-License-Identifier: GPL-3.0-or-later
// The browse view: the drive selector, the directory list and the file list, shown and hidden
// as one. Picking a drive opens its folder in Dirs, a new folder in Dirs is listed in Files, and
// a click on a file in Files is passed on as FileClicked. Refresh reads it all again.
#pragma once

#include <QByteArray>
#include <QWidget>

#include "window/logic/posix_folder_reader.h"

namespace ostrel {

class DirList;
class DriveList;
class FileList;

class BrowsePanel final : public QWidget {
    Q_OBJECT

  public:
    // Covers the whole window, so that the lists stand at the window's own coordinates; it
    // draws nothing of its own.
    explicit BrowsePanel(QWidget* window);

    // Gives the lists their colours (Form_Load gives them again).
    void SetListColors();
    // Opens folder (absolute) in Dirs and selects its drive; false when it cannot be listed.
    bool OpenFolder(const QString& folder);
    // Reads the drives, the folder and its files again, keeping the selected file selected
    // while it is listed; a folder that is gone gives way to the nearest one above it.
    void Refresh();

    DriveList* Drives = nullptr;
    DirList* Dirs = nullptr;
    FileList* Files = nullptr;

  signals:
    void FileClicked();

  private:
    void Drives_Change();
    void Dirs_Change();

    PosixFolderReader reader_;
};

}  // namespace ostrel
