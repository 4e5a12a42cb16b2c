#pragma once

// The main window as window tests start it: a scratch folder, the test platform (scripted
// prompts, real processes, a recorded Exit) and the window on that platform. A test class
// derives from it, calls begin() and openWindow() in init() and end() in cleanup(); end() checks
// that no prompt came unscripted and puts back the current folder, which a test may move.

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "TestPlatform.h"
#include "WindowControls.h"
#include "app/Brimwell.h"
#include "ui/cardlist/CardListView.h"

struct MainWindowFixture {
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<TestPlatform> tp;
    std::unique_ptr<Brimwell> w;
    QString startDir;

    enum Open {
        Bare = 0,     // only constructed: no catalogue, the name label not yet cleared
        StartUp = 1,  // as the program starts it
        Shown = 2,    // and on the screen, so that its lines can be clicked
    };

    // A fresh scratch folder and platform; set the platform's parts before openWindow().
    void begin() {
        startDir = QDir::currentPath();
        tmp = std::make_unique<QTemporaryDir>();
        tp = std::make_unique<TestPlatform>();
    }

    // The window; args as on the command line.
    void openWindow(const QStringList& args = {}, int how = StartUp) {
        w = std::make_unique<Brimwell>(tp->platform, args);
        if (how & StartUp) w->startUp();
        if (how & Shown) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        }
    }

    void end(bool checkPrompts = true) {
        if (checkPrompts && tp) QCOMPARE(tp->prompt.unexpected, 0);
        w.reset();
        tp.reset();
        if (!startDir.isEmpty()) QDir::setCurrent(startDir);
        tmp.reset();
    }

    QString path(const QString& name) const { return tmp->filePath(name); }

    // A control of the main window by its object name; see Control().
    template <class T>
    T* control(const char* name) const {
        return Control<T>(*w, name);
    }
    template <class T>
    T* controlIfBuilt(const char* name) const {
        return ControlIfBuilt<T>(*w, name);
    }

    // A user's click on a line of the card list.
    void clickLine(int row) const {
        auto* list = control<CardListView>("DataFileList1");
        const QRect r = list->visualRect(w->cards()->index(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    // A menu command, by its action's object name.
    void trigger(const char* action) const {
        QAction* a = w->findChild<QAction*>(QLatin1String(action));
        QVERIFY2(a, action);
        a->trigger();
    }
};
