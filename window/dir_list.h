// The directory list: the current folder's ancestors from the root down, the folder itself,
// and those of its subfolders that open; opening an entry (double click or Enter) makes it the
// current folder.
#pragma once

#include <QListWidget>
#include <QString>

namespace ostrel {

class DirList final : public QListWidget {
    Q_OBJECT

  public:
    explicit DirList(QWidget* parent);

    // The current folder, absolute and clean ("/" for the root).
    QString Path() const { return path_; }
    // Makes folder the current folder and raises Change when it differs from the last one.
    // Returns false, keeping everything as it was, when folder cannot be listed.
    bool SetPath(const QString& folder);

  signals:
    void Change();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Open(const QListWidgetItem* item);

    QString path_;
};

}  // namespace ostrel
