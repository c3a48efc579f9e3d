// The file list: the files of one folder that match "*.log;*.txt", without regard to case,
// hidden and system files included; a click on a file, or Enter on the selected one, raises
// Click.
#pragma once

#include <QListWidget>
#include <QString>

namespace ostrel {

class FileList final : public QListWidget {
    Q_OBJECT

  public:
    explicit FileList(QWidget* parent);

    QString Path() const { return path_; }
    // Lists the matching files of folder; an unreadable folder gives an empty list.
    void SetPath(const QString& folder);
    // The name of the selected file, empty when none is selected.
    QString FileName() const;

  signals:
    void Click();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QString path_;
};

}  // namespace ostrel
