// SPDX-License-Identifier: GPL-3.0-or-later
// The directory list: the current folder's ancestors from the root down, the folder itself,
// and those of its subfolders that open; opening an entry (double click or Enter) makes it the
// current folder. Paths are kept as the file system names them, bytes and all.
#pragma once

#include <QByteArray>
#include <QListWidget>
#include <QString>

namespace ostrel {

class FolderReader;

class DirList final : public QListWidget {
    Q_OBJECT

  public:
    DirList(const FolderReader& reader, QWidget* parent);

    // The current folder, absolute and clean ("/" for the root).
    QString Path() const;
    const QByteArray& PathBytes() const { return path_; }
    // Makes folder the current folder, listed afresh, and raises Change, also for the folder
    // shown already, whose files may have changed since. Returns false, keeping everything as
    // it was, when folder cannot be listed.
    bool SetPath(const QString& folder);

  signals:
    void Change();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // As SetPath, for an absolute and clean path.
    bool SetPathBytes(const QByteArray& path);
    void Open(const QListWidgetItem* item);

    const FolderReader& reader_;
    QByteArray path_;
};

}  // namespace ostrel
