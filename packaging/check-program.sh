#!/usr/bin/env bash
# Runs Brimwell installed under a root folder as its user would: --version, --check on the sample
# deck with the card data it carries, the manual page, and a window start and Exit.
# Needs Xvfb and xdotool.
#   packaging/check-program.sh /tmp/unpacked   (the package unpacked with dpkg-deb -x)
#   packaging/check-program.sh /               (the package installed: man looks the page up)
set -euo pipefail
root="${1%/}"
fail() { echo "check-program: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
exe="$root/usr/bin/brimwell"
sample="$root/usr/lib/brimwell/samples/CREEK.DAT"

version=$("$exe" --version) || fail "--version failed"
[ "$version" = "Brimwell 2.01" ] || fail "--version says: $version"
# The card data found beside the program: a clean sample deck checks without a finding.
"$exe" --check "$sample" || fail "--check of the sample failed"

if [ -z "$root" ]; then page=(brimwell); else page=(-l "$root/usr/share/man/man1/brimwell.1.gz"); fi
text=$(man "${page[@]}" 2>&1) || fail "man ${page[*]} failed: $text"
grep -q "^NAME" <<<"$text" || fail "the manual page does not render: $text"

# A window start on a display of its own (the first number free, which Xvfb writes to fd 3):
# the main window comes up with the deck in its title, and Exit (Ctrl+X) ends the program.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
pid=""
trap 'kill $pid "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
DISPLAY=":$(cat "$scratch/display")"
export DISPLAY
XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state" QT_QPA_PLATFORM=xcb \
    "$exe" "$sample" >"$scratch/window.log" 2>&1 &
pid=$!
windows=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid") ||
    fail "no window came up: $(cat "$scratch/window.log")"
window=${windows%%$'\n'*}
title=$(xdotool getwindowname "$window")
[ "$title" = "CREEK.DAT - Brimwell 2.01" ] || fail "the window's title is: $title"
xdotool windowfocus --sync "$window" key ctrl+x
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Exit did not end the program"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$scratch/window.log")"
echo "check-program: $exe ran"
