/*
 * Passes SIGINT and SIGTERM from the handler through a process-wide pipe to a notifier, which
 * emits received in the event loop.
 */
#include "platform/StopSignals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

int g_pipe[2] = {-1, -1};

void OnSignal(int sig) {
    const int saved = errno;
    const unsigned char n = static_cast<unsigned char>(sig);
    // The pipe is non-blocking, so a full one drops the byte instead of hanging the handler.
    [[maybe_unused]] const ssize_t w = write(g_pipe[1], &n, 1);
    errno = saved;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    // An open pipe is reused; if none can be made, both signals keep their current handling.
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char n = 0;
        while (read(g_pipe[0], &n, 1) == 1) emit received(n);
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

StopSignals::~StopSignals() {
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}
