#!/usr/bin/env bash
# Runs a test on an X display of its own, with openbox managing the windows, as on a desktop.
# Exits 77 (skipped) when Xvfb or openbox is not installed.
set -u
command -v Xvfb >/dev/null && command -v openbox >/dev/null || exit 77
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
display=":$(tr -d '\n' <"$dir/display")"
DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The window manager is there once it has set its check window on the root.
for _ in $(seq 100); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
DISPLAY=$display QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$wm" "$xvfb" 2>/dev/null
wait "$wm" "$xvfb" 2>/dev/null
rm -rf "$dir"
exit $status
