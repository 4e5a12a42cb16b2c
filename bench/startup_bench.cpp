// Start-up: the time from starting a program until its main window is mapped on the X display,
// for Brimwell on the sample deck and with no deck, against the bare list window
// (bare_list_window.cpp: a QMainWindow with a QListView of the same lines).
//
// The mapping is seen from outside, as the window manager sees it: this program listens on the
// root window for new top-level windows and takes the first MapNotify of a window whose
// _NET_WM_PID is the child's. Nothing in the programs measured is changed or hooked.
//
// It needs an X display (DISPLAY); without one it says so and skips. On a desktop's terms, with
// a window manager:  tests/desktop/with-openbox.sh taskset -c 6,7 build/bench/startup_bench
// Each case has its own scratch config and data folders, kept across its starts, so that every
// start but the first (an untimed warm-up) is a regular one; a started program is ended with
// SIGTERM, and Brimwell then saves its settings as it does on any end.
// BRIMWELL_COMPARE=path/to/another/brimwell adds that build's starts to the same shuffled run
// (a build of an earlier commit, say), with its ratios to the same baseline.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ShuffledRepetitions.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

xcb_connection_t* g_x = nullptr;
xcb_window_t g_root = 0;
xcb_atom_t g_pidAtom = 0;
QTemporaryDir* g_scratch = nullptr;
QString g_deck;  // the sample deck, copied into the scratch folder

xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        g_x, xcb_intern_atom(g_x, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : 0;
    free(r);
    return atom;
}

// The window's _NET_WM_PID, 0 when it has none (a window manager's frame, say).
pid_t WindowPid(xcb_window_t w) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        g_x, xcb_get_property(g_x, 0, w, g_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = 0;
    if (r && r->format == 32 && xcb_get_property_value_length(r) == 4)
        pid = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(r)));
    free(r);
    return pid;
}

bool IsMapped(xcb_window_t w) {
    xcb_get_window_attributes_reply_t* r =
        xcb_get_window_attributes_reply(g_x, xcb_get_window_attributes(g_x, w), nullptr);
    const bool mapped = r && r->map_state != XCB_MAP_STATE_UNMAPPED;
    free(r);
    return mapped;
}

// The name of the window manager running on the display, empty without one.
std::string WindowManager() {
    const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        g_x, xcb_get_property(g_x, 0, g_root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!r || xcb_get_property_value_length(r) != 4) {
        free(r);
        return {};
    }
    const xcb_window_t wm = *static_cast<xcb_window_t*>(xcb_get_property_value(r));
    free(r);
    r = xcb_get_property_reply(
        g_x, xcb_get_property(g_x, 0, wm, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 0, 64),
        nullptr);
    std::string name = "(unnamed)";
    if (r && xcb_get_property_value_length(r) > 0)
        name.assign(static_cast<const char*>(xcb_get_property_value(r)),
                    size_t(xcb_get_property_value_length(r)));
    free(r);
    return name;
}

// Waits until a window of pid is mapped; false after the timeout. A window made by pid is
// watched from its CreateNotify on: with a window manager its MapNotify no longer reaches the
// root once it is reparented into a frame.
bool WaitForMap(pid_t pid, Clock::time_point deadline) {
    pollfd fd{xcb_get_file_descriptor(g_x), POLLIN, 0};
    for (;;) {
        xcb_generic_event_t* e;
        while ((e = xcb_poll_for_event(g_x))) {
            const uint8_t type = e->response_type & 0x7f;
            xcb_window_t mapped = 0;
            if (type == XCB_CREATE_NOTIFY) {
                const xcb_window_t w = reinterpret_cast<xcb_create_notify_event_t*>(e)->window;
                const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(g_x, w, XCB_CW_EVENT_MASK, &mask);
                if (IsMapped(w)) mapped = w;  // mapped before the mask took hold
            } else if (type == XCB_MAP_NOTIFY) {
                mapped = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
            }
            free(e);
            if (mapped && WindowPid(mapped) == pid) return true;
        }
        if (xcb_connection_has_error(g_x)) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        poll(&fd, 1, int(left.count()));
    }
}

void EndChild(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {  // five seconds
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct Case {
    std::string program;
    bool withDeck;
    std::vector<std::string> env;  // the child's whole environment
};

Case MakeCase(const char* program, const char* folder, bool withDeck) {
    Case c{program, withDeck, {}};
    const QString home = g_scratch->filePath(QLatin1String(folder));
    for (const char* sub : {"config", "data", "state"}) QDir().mkpath(home + '/' + sub);
    for (char** v = environ; *v; ++v) {
        const std::string s = *v;
        if (s.rfind("XDG_CONFIG_HOME=", 0) == 0 || s.rfind("XDG_DATA_HOME=", 0) == 0 ||
            s.rfind("XDG_STATE_HOME=", 0) == 0 || s.rfind("QT_QPA_PLATFORM=", 0) == 0)
            continue;
        c.env.push_back(s);
    }
    c.env.push_back("XDG_CONFIG_HOME=" + (home + "/config").toStdString());
    c.env.push_back("XDG_DATA_HOME=" + (home + "/data").toStdString());
    c.env.push_back("XDG_STATE_HOME=" + (home + "/state").toStdString());
    c.env.push_back("QT_QPA_PLATFORM=xcb");
    return c;
}

// One start: the seconds until the window is mapped, or a negative number when it was not.
double StartOnce(const Case& c) {
    std::vector<std::string> args{c.program};
    if (c.withDeck) args.push_back(g_deck.toStdString());
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : c.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    xcb_flush(g_x);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (failed) return -1;
    const bool mapped = WaitForMap(pid, start + std::chrono::seconds(30));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EndChild(pid);
    return mapped ? seconds : -1;
}

std::map<std::string, Case> g_cases;

void Start(benchmark::State& state, const std::string& name) {
    const Case& c = g_cases.at(name);
    for (auto _ : state) {
        const double s = StartOnce(c);
        if (s < 0) {
            state.SkipWithError("the window was not mapped within 30 s");
            return;
        }
        state.SetIterationTime(s);
    }
}

class MedianReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> medians;  // milliseconds
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
};

}  // namespace

int main(int argc, char** argv) {
    int screen = 0;
    const char* display = std::getenv("DISPLAY");
    if (display && *display) g_x = xcb_connect(nullptr, &screen);
    if (!g_x || xcb_connection_has_error(g_x)) {
        std::printf(
            "startup_bench: skipped: it needs an X display and %s.\n"
            "Run it on one, e.g. tests/desktop/with-openbox.sh %s\n",
            display && *display ? "DISPLAY cannot be opened" : "DISPLAY is not set", argv[0]);
        return 0;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(g_x));
    for (int i = 0; i < screen; ++i) xcb_screen_next(&it);
    g_root = it.data->root;
    g_pidAtom = Atom("_NET_WM_PID");
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(g_x, g_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(g_x);

    QTemporaryDir scratch;
    g_scratch = &scratch;
    g_deck = scratch.filePath(QStringLiteral("CREEK.DAT"));
    if (!QFile::copy(QStringLiteral(BRIMWELL_DATA_DIR "/samples/CREEK.DAT"), g_deck)) return 1;
    const std::string wm = WindowManager();
    std::printf("display %s, window manager: %s\n", display, wm.empty() ? "none" : wm.c_str());
    std::printf("deck: data/samples/CREEK.DAT\n");

    g_cases["BareDeck"] = MakeCase(BARE_LIST_WINDOW, "bare-deck", true);
    g_cases["BrimwellDeck"] = MakeCase(BRIMWELL_PROGRAM, "brimwell-deck", true);
    g_cases["BareEmpty"] = MakeCase(BARE_LIST_WINDOW, "bare-empty", false);
    g_cases["BrimwellEmpty"] = MakeCase(BRIMWELL_PROGRAM, "brimwell-empty", false);
    const char* other = std::getenv("BRIMWELL_COMPARE");
    if (other && *other) {
        std::printf("compared with: %s\n", other);
        g_cases["CompareDeck"] = MakeCase(other, "compare-deck", true);
        g_cases["CompareEmpty"] = MakeCase(other, "compare-empty", false);
    }
    // A first start of each, untimed: the files in the page cache, the settings written.
    for (const auto& [name, c] : g_cases)
        if (StartOnce(c) < 0) {
            std::printf("%s: the window was not mapped within 30 s\n", name.c_str());
            return 1;
        }
    for (const auto& [name, c] : g_cases)
        benchmark::RegisterBenchmark(name.c_str(), Start, name)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(41)
            ->ReportAggregatesOnly(true);

    InitializeShuffled(argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto ratio = [&](const char* label, const char* a, const char* b) {
        const double ta = reporter.medians[a], tb = reporter.medians[b];
        if (ta <= 0 || tb <= 0) return;
        std::printf("%-38s %5.2f x  (%.0f ms / %.0f ms)  target <= 1.30: %s\n", label, ta / tb, ta,
                    tb, ta / tb <= 1.30 ? "met" : "NOT met");
    };
    std::printf("\nfirst window mapped, medians, ratio to the bare list window (same run):\n");
    ratio("Brimwell on CREEK.DAT / bare", "BrimwellDeck", "BareDeck");
    ratio("Brimwell without a deck / bare", "BrimwellEmpty", "BareEmpty");
    ratio("compared build on CREEK.DAT / bare", "CompareDeck", "BareDeck");
    ratio("compared build without a deck / bare", "CompareEmpty", "BareEmpty");
    xcb_disconnect(g_x);
    return 0;
}
