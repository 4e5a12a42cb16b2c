#pragma once

// A full disk for one test: while a FileSizeLimit lives, no file this process writes can grow
// past the given size. A write beyond it fails with EFBIG, and a write that the C library or
// Qt had buffered fails when it is flushed, as on a disk that has filled up. Processes started
// meanwhile inherit the limit.

#include <signal.h>
#include <sys/resource.h>

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Otherwise the kernel ends the process with SIGXFSZ instead of failing the write.
        m_handler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool set() const { return m_set; }

  private:
    rlimit m_old{};
    sighandler_t m_handler = SIG_DFL;
    bool m_set = false;
};
