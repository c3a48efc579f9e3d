// SPDX-License-Identifier: GPL-3.0-or-later
// ostrel: the desktop program that shows the frags and suicides of a Kingpin console log.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "window/logic/command_line.h"
#include "window/qt/frm_main.h"
#include "window/qt/startup.h"

namespace {

void Print(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

int main(int argc, char* argv[]) {
    const ostrel::CommandLine line = ostrel::ParseCommandLine(argc, argv);
    switch (line.action) {
        case ostrel::CommandLine::Action::Help:
            Print(stdout, ostrel::UsageText());
            return 0;
        case ostrel::CommandLine::Action::Version:
            Print(stdout, ostrel::VersionText());
            return 0;
        case ostrel::CommandLine::Action::UsageError:
            Print(stderr, ostrel::UsageErrorText(line.error));
            return ostrel::kExitUsage;
        case ostrel::CommandLine::Action::Open:
            break;
    }
    QApplication app(argc, argv);
    ostrel::StartUp();
    if (!line.path.empty()) {
        // Once the window shows, so that the run's message boxes appear over it.
        QTimer::singleShot(0, ostrel::MainForm, [path = QByteArray::fromStdString(line.path)] {
            if (ostrel::MainForm != nullptr) ostrel::MainForm->OpenPath(path);
        });
    }
    return QApplication::exec();
}
