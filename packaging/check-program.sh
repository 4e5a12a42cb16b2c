#!/usr/bin/env bash
# Runs Brimwell installed under a root folder as its user would: --version, --check on the sample
# deck with the card data it carries, the manual page, and a window start.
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

# A window start: still running after two seconds, as a program waiting for its user is.
status=0
XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state" QT_QPA_PLATFORM=offscreen \
    timeout 2 "$exe" "$sample" >"$scratch/window.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "the window start ended with status $status: $(cat "$scratch/window.log")"
echo "check-program: $exe ran"
