#pragma once

// A main window on a scratch folder, with the stand-in editor as every outside program.

#include <QtTest>
#include <memory>

#include "OutsideFixture.h"
#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "document/Deck.h"

struct OutsideWindow {
    QTemporaryDir dir;
    TestPlatform tp;
    RecordingPrograms programs;
    FakeKeySender keys;
    std::unique_ptr<Brimwell> w;
    QString log;

    OutsideWindow() {
        tp.platform.outside = &programs;
        tp.platform.keys = &keys;
        log = dir.filePath(QStringLiteral("editor.log"));
        const QByteArray fake =
            '"' + QFile::encodeName(FakesDir() + QStringLiteral("/fake_editor")) + '"';
        for (const char* v : {"BRIMWELL_EDIT_COM", "BRIMWELL_NOTEPAD", "BRIMWELL_WRITE"})
            qputenv(v, fake);
        qputenv("FAKE_EDITOR_LOG", QFile::encodeName(log));
        qunsetenv("FAKE_EDITOR_APPEND");
        qunsetenv("FAKE_EDITOR_SLEEP_MS");
        w = std::make_unique<Brimwell>(tp.platform, QStringList{});
        w->setFileName(QString());  // as start-up leaves it
    }

    // Writes a deck at folder/name under the scratch folder and opens it.
    QString openDeck(const QString& folder, const QString& name, const QByteArray& bytes) {
        QDir(dir.path()).mkpath(folder);
        const QString path = dir.path() + u'/' + folder + u'/' + name;
        WriteBytes(path, bytes);
        w->openDeck(path);
        return path;
    }
};
