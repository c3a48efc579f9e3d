// SPDX-License-Identifier: GPL-3.0-or-later
// The file list: the files of one folder that the window's listing rule picks (names ending in
// ".log" or ".txt" without regard to case, hidden and system files included). Names are listed
// as the file system holds them, bytes and all: a name that is not valid UTF-8 shows U+FFFD for
// its undecodable bytes and still opens. A click on a file, or a fresh press of Enter on the
// selected one, raises Click.
#pragma once

#include <QByteArray>
#include <QListWidget>
#include <QString>

namespace ostrel {

class FolderReader;

class FileList final : public QListWidget {
    Q_OBJECT

  public:
    FileList(const FolderReader& reader, QWidget* parent);

    QString Path() const;
    // Lists the matching files of folder (bytes); an unreadable folder gives an empty list.
    void SetPath(const QByteArray& folder);
    // The name of the selected file as shown, empty when none is selected.
    QString FileName() const;
    // The name of the selected file as the file system holds it, empty when none is selected.
    QByteArray FileBytes() const;
    // Selects the file of that name; false when it is not listed.
    bool Select(const QByteArray& name);

  signals:
    void Click();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    const FolderReader& reader_;
    QByteArray path_;
};

}  // namespace ostrel
