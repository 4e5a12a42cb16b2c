#pragma once

// A main window on a scratch folder, with the stand-in editor as every outside program.

#include <QtTest>
#include <memory>

#include "MainWindowFixture.h"
#include "OutsideFixture.h"
#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "core/document/Deck.h"

struct OutsideWindow : MainWindowFixture {
    RecordingPrograms programs;
    FakeKeySender keys;
    QString log;

    OutsideWindow() {
        begin();
        tp->platform.outside = &programs;
        tp->platform.keys = &keys;
        log = path(QStringLiteral("editor.log"));
        const QByteArray fake =
            '"' + QFile::encodeName(FakesDir() + QStringLiteral("/fake_editor")) + '"';
        for (const char* v : {"BRIMWELL_EDIT_COM", "BRIMWELL_NOTEPAD", "BRIMWELL_WRITE"})
            qputenv(v, fake);
        qputenv("FAKE_EDITOR_LOG", QFile::encodeName(log));
        qunsetenv("FAKE_EDITOR_APPEND");
        qunsetenv("FAKE_EDITOR_SLEEP_MS");
        openWindow({}, Bare);
    }
    // The window goes before the stand-ins its platform points at.
    ~OutsideWindow() { w.reset(); }

    // Writes a deck at folder/name under the scratch folder and opens it.
    QString openDeck(const QString& folder, const QString& name, const QByteArray& bytes) {
        QDir(tmp->path()).mkpath(folder);
        const QString file = tmp->path() + u'/' + folder + u'/' + name;
        WriteBytes(file, bytes);
        w->openDeck(file);
        return file;
    }
};
