#pragma once

// A Platform for window tests: scripted prompts, real processes (tests run stand-in programs),
// and an Exit that is recorded instead of ending the test.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "platform/QProcessRunner.h"
#include "ui/kit/Platform.h"

struct TestPlatform {
    ScriptedPrompt prompt;
    QProcessRunner processes;
    int ended = 0;
    Platform platform;

    TestPlatform() {
        platform.prompt = &prompt;
        platform.processes = &processes;
        platform.endProgram = [this] { ++ended; };
    }
};
