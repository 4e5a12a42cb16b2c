#pragma once

// The operating-system services the windows use, each behind an interface so that tests
// replace it. The program fills this with the real implementations (MakeDefaultPlatform).

#include <functional>
#include <memory>

class Prompt;
class ProcessRunner;

struct Platform {
    Prompt* prompt = nullptr;
    ProcessRunner* processes = nullptr;
    // Ends the program at once (the Exit command); tests record the call instead.
    std::function<void()> endProgram;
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
