#pragma once

// The operating-system services the windows use, each behind an interface so that tests
// replace it. The program fills this with the real implementations (DefaultPlatform).

#include <QString>
#include <functional>
#include <memory>

class Prompt;
class ProcessRunner;
class OutsidePrograms;
class Associations;
class KeySender;

// The system's outside programs, document associations and key sender, one each per process.
OutsidePrograms* SystemOutsidePrograms();
Associations* SystemAssociations();
KeySender* SystemKeySender();

struct Platform {
    Prompt* prompt = nullptr;
    ProcessRunner* processes = nullptr;
    // Ends the program at once (the Exit command); tests record the call instead.
    std::function<void()> endProgram;
    // Edit.com, Notepad and write; the program for a document; window activation and keys.
    // The system's unless a test puts in its own.
    OutsidePrograms* outside = SystemOutsidePrograms();
    Associations* associations = SystemAssociations();
    KeySender* keys = SystemKeySender();
    // The file that keeps what the main window remembers between sessions (recent decks, its
    // size and place, its options); empty: nothing is remembered, as in tests.
    QString settingsFile;
};

// The real services, owned by the returned holder.
struct DefaultPlatform {
    DefaultPlatform();
    ~DefaultPlatform();
    Platform platform;

  private:
    std::unique_ptr<Prompt> m_prompt;
    std::unique_ptr<ProcessRunner> m_processes;
};
