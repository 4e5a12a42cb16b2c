/*
 * Connects the service interfaces to their real implementations; the holder owns the prompt and
 * the process runner, and platform only borrows them.
 */
#include "ui/kit/Platform.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "core/util/ConfigureOptions.h"
#include "platform/Associations.h"
#include "platform/KeySender.h"
#include "platform/OutsidePrograms.h"
#include "platform/QProcessRunner.h"
#include "ui/kit/QtPrompt.h"

DefaultPlatform::DefaultPlatform()
    : m_prompt(std::make_unique<QtPrompt>()), m_processes(std::make_unique<QProcessRunner>()) {
    platform.prompt = m_prompt.get();
    platform.processes = m_processes.get();
    platform.endProgram = [] { QCoreApplication::exit(0); };
    platform.settingsFile = ConfigureOptions::DefaultSettingsFile();
}

// Defined here because the header only forward-declares the types that the unique_ptrs must
// delete.
DefaultPlatform::~DefaultPlatform() = default;

OutsidePrograms* SystemOutsidePrograms() {
    // Made at the first call and kept until the process ends.
    static DesktopOutsidePrograms programs;
    return &programs;
}

Associations* SystemAssociations() {
    static GioAssociations associations;
    return &associations;
}

KeySender* SystemKeySender() {
    static XdoKeySender sender;
    return &sender;
}
