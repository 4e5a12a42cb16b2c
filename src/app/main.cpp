#include <QApplication>

#include "app/Brimwell.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    DefaultPlatform platform;
    Brimwell window(platform.platform, args);
    window.startUp();
    window.show();
    return app.exec();
}
