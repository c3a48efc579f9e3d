// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/message_box_sink.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QString>

#include "window/logic/window_texts.h"
#include "window/qt/key_press.h"
#include "window/qt/qt_text.h"

namespace ostrel {
namespace {

// While a message box waits, a key still held from before (the Enter that started the run)
// keeps repeating; only a fresh press may close the box, or the message would flash by unread.
class IgnoreAutoRepeat final : public QObject {
  public:
    IgnoreAutoRepeat() { QApplication::instance()->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            !MessageBoxTakes(KeyPressOf(*static_cast<QKeyEvent*>(event)))) {
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void MessageBoxSink::ShowMessage(std::string_view text, std::string_view title, MessageIcon icon) {
    QMessageBox box(parent_);
    box.setWindowTitle(FromUtf8(MessageTitle(title)));
    box.setText(FromUtf8(text));
    box.setIcon(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    // The analysis runs under a busy cursor; the box waits for the user, so it gets an arrow.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const IgnoreAutoRepeat fresh;
    box.exec();
    QApplication::restoreOverrideCursor();
}

}  // namespace ostrel
