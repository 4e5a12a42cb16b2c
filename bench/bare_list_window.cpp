// The baseline of startup_bench: the least a Qt Widgets program does to show a list of lines,
// a QMainWindow holding a QListView of the given file's lines (none without a file), at the
// size of Brimwell's window. It links Qt Widgets only.

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QMainWindow>
#include <QStringListModel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList lines;
    if (argc > 1) {
        QFile f(QString::fromLocal8Bit(argv[1]));
        if (f.open(QIODevice::ReadOnly))
            while (!f.atEnd()) lines << QString::fromLatin1(f.readLine()).trimmed();
    }
    QStringListModel model(lines);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare list window"));
    auto* list = new QListView(&window);
    list->setModel(&model);
    window.setCentralWidget(list);
    window.resize(717, 491);
    window.show();
    return app.exec();
}
