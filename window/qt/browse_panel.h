// SPDX-License-Identifier: GPL-3.0-or-later
// The browse view: the drive selector, the directory list and the file list, shown and hidden
// as one, and the session's lists. Picking a drive opens its folder in Dirs, a new folder in
// Dirs is listed in Files, and a click on a file in Files is passed on as FileClicked.
#pragma once

#include <QByteArray>
#include <QWidget>

#include "window/logic/posix_folder_reader.h"
#include "window/logic/window_session.h"

namespace ostrel {

class DirList;
class DriveList;
class FileList;

class BrowsePanel final : public QWidget, public BrowseLists {
    Q_OBJECT

  public:
    // Covers the whole window, so that the lists stand at the window's own coordinates; it
    // draws nothing of its own.
    explicit BrowsePanel(QWidget* window);

    // Gives the lists their colours (Form_Load gives them again).
    void SetListColors();
    const FolderReader& Reader() const { return reader_; }

    bool OpenFolder(const std::string& folder) override;
    bool SelectFile(const std::string& name) override;
    std::string Folder() const override;
    std::string SelectedFile() const override;
    void ReadDrives() override;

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
