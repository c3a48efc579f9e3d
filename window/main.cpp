// ostrel: the desktop program that shows the frags and suicides of a Kingpin console log.
#include <QApplication>

#include "window/startup.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ostrel::StartUp();
    return QApplication::exec();
}
