#include "core/util/MappedFile.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>

namespace {

// The mappings the SIGBUS handler knows, in a fixed table it can read without a lock.
struct Slot {
    std::atomic<bool> used{false};
    std::atomic<uintptr_t> begin{0}, end{0};
    std::atomic<bool> cut{false};
};
constexpr int kSlots = 64;
Slot g_slots[kSlots];
struct sigaction g_previous;
uintptr_t g_page = 4096;

void OnBus(int sig, siginfo_t* info, void* context) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Slot& s : g_slots) {
        const uintptr_t begin = s.begin.load(), end = s.end.load();
        // Passes over free slots, and over one being filled or emptied: begin is set after end and
        // cleared before it.
        if (begin == 0 || at < begin || at >= end) continue;
        // The file ends before this page: zeros from here on, and the read goes on.
        const uintptr_t page = at & ~(g_page - 1);
        // Replaces everything from the faulting page to the end, not just one page. With 4096-byte
        // pages, a fault at offset 0x2010 starts the zeros at 0x2000.
        if (mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
            break;
        s.cut.store(true);
        return;
    }
    // Faults outside our mappings go to the handler that was there before, called in the form its
    // flags ask for.
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(sig, info, context);
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(sig);
    } else {
        // Not a mapping of ours: the fault comes again and ends the program, as without us.
        signal(SIGBUS, SIG_DFL);
    }
}

void InstallHandler() {
    g_page = uintptr_t(sysconf(_SC_PAGESIZE));
    struct sigaction sa = {};
    sa.sa_sigaction = OnBus;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGBUS, &sa, &g_previous);
}

int ClaimSlot() {
    for (int i = 0; i < kSlots; ++i) {
        // Set anew each turn, because a failed exchange writes true into it.
        bool free = false;
        if (g_slots[i].used.compare_exchange_strong(free, true)) {
            g_slots[i].cut.store(false);
            return i;
        }
    }
    return -1;
}

// The time of last modification in nanoseconds, so that two writes within one second can still
// differ.
qint64 ChangeTime(const struct stat& st) {
#ifdef Q_OS_DARWIN
    return qint64(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
#else
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
}

}  // namespace

std::shared_ptr<const MappedFile> MappedFile::map(const QFile& file, bool withCopy) {
    const int fd = file.handle();
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return {};
    static std::once_flag installed;
    std::call_once(installed, InstallHandler);
    const int slot = ClaimSlot();
    if (slot < 0) return {};
    // Its own descriptor, to tell later whether the file changed under the mapping.
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    void* p =
        own < 0 ? MAP_FAILED : mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, own, 0);
    if (p == MAP_FAILED) {
        if (own >= 0) close(own);
        g_slots[slot].used.store(false);
        return {};
    }
    Slot& s = g_slots[slot];
    s.end.store(reinterpret_cast<uintptr_t>(p) + uintptr_t(st.st_size));
    s.begin.store(reinterpret_cast<uintptr_t>(p));
    std::shared_ptr<MappedFile> m(new MappedFile);
    m->m_data = static_cast<const char*>(p);
    m->m_size = qsizetype(st.st_size);
    m->m_fd = own;
    m->m_slot = slot;
    m->m_mtimeNs = ChangeTime(st);
    if (!withCopy) return m;
    MappedFile* raw = m.get();
    const auto copy = [raw] {
        raw->m_copy = QByteArray(raw->m_size, Qt::Uninitialized);
        // A piece at a time, so that letting the mapping go need not wait for the whole.
        constexpr qsizetype kPiece = 1 << 20;
        for (qsizetype at = 0; at < raw->m_size; at += kPiece) {
            if (raw->m_stop.load()) return false;
            std::memcpy(raw->m_copy.data() + at, raw->m_data + at,
                        size_t(std::min(kPiece, raw->m_size - at)));
        }
        return !raw->changed();
    };
    try {
        m->m_copied = std::async(std::launch::async, copy).share();
    } catch (const std::system_error&) {  // no thread to be had: copied when first asked
        m->m_copied = std::async(std::launch::deferred, copy).share();
    }
    return m;
}

MappedFile::~MappedFile() {
    // Set before the wait, so a running copy stops at the next piece and a deferred one, which
    // wait() runs here, returns at once.
    m_stop.store(true);
    if (m_copied.valid()) m_copied.wait();
    Slot& s = g_slots[m_slot];
    // The range leaves the table before munmap(), or the handler could lay zeros over whatever is
    // mapped at that address next.
    s.begin.store(0);
    s.end.store(0);
    munmap(const_cast<char*>(m_data), size_t(m_size));
    close(m_fd);
    s.used.store(false);
}

bool MappedFile::changed() const {
    // Once zeros are mapped in, the file's bytes do not come back, so this stays true even if the
    // file does.
    if (g_slots[m_slot].cut.load()) return true;
    struct stat st;
    return fstat(m_fd, &st) != 0 || st.st_size != m_size || ChangeTime(st) != m_mtimeNs;
}

const QByteArray* MappedFile::copy() const {
    return m_copied.valid() && m_copied.get() ? &m_copy : nullptr;
}

#else

const QByteArray* MappedFile::copy() const {
    return nullptr;
}

std::shared_ptr<const MappedFile> MappedFile::map(const QFile&, bool) {
    return {};
}

MappedFile::~MappedFile() = default;

bool MappedFile::changed() const {
    return false;
}

#endif
