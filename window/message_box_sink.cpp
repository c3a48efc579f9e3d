#include "window/message_box_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "analysis/app_info.h"

namespace ostrel {
namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void MessageBoxSink::ShowMessage(std::string_view text, std::string_view title, MessageIcon icon) {
    QMessageBox box(parent_);
    box.setWindowTitle(FromUtf8(title.empty() ? kAppTitle : title));
    box.setText(FromUtf8(text));
    box.setIcon(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    // The analysis runs under a busy cursor; the box waits for the user, so it gets an arrow.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QApplication::restoreOverrideCursor();
}

}  // namespace ostrel
