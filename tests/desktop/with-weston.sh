#!/usr/bin/env bash
# Runs a test as a Wayland client of its own weston, on weston's headless backend, with no X11
# display. Exits 77 (skipped) when weston or Qt's Wayland platform plugin is not installed.
set -u
command -v weston >/dev/null || exit 77
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 || exit 77
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket="brimwell-test-$$"
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" \
    --idle-time=0 --width=1280 --height=1024 >"$runtime/weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do [ -S "$runtime/$socket" ] && break; sleep 0.05; done
if [ ! -S "$runtime/$socket" ]; then
    cat "$runtime/weston.log" >&2
    kill "$weston" 2>/dev/null
    rm -rf "$runtime"
    exit 1
fi
# Under the sanitizers: Qt's Wayland plugin leaves allocations of libwayland-client behind when
# it is unloaded at exit, where they cannot even be named; every other test checks our leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@"
status=$?
kill "$weston" 2>/dev/null
wait "$weston" 2>/dev/null
rm -rf "$runtime"
exit $status
