#!/usr/bin/env bash
# Installs a built Debian package as a user does on a fresh Debian 12 machine, with
# `apt-get install ./brimwell_*.deb`, into a minimal bookworm root that debootstrap makes from the
# machine's own Debian mirror, then runs the installed program there as a plain user
# (packaging/check-program.sh). The root is unmounted and removed on every exit.
# When the mirror cannot be reached it says so and exits 0, having tried nothing; any other
# failure fails. Needs root (through sudo otherwise) and debootstrap.
#   packaging/install-in-clean-root.sh build/brimwell_2.0.1-1_amd64.deb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=$(realpath "$1")
if [ "$(id -u)" -ne 0 ]; then exec sudo -- "$here/install-in-clean-root.sh" "$deb"; fi
say() { echo "clean-root: $*"; }
fail() { echo "clean-root: $*" >&2; exit 1; }
started=$SECONDS

# The machine's bookworm sources as apt reads them, whichever format they are written in;
# Debian's carry the component main, which other vendors' bookworm suites seldom do.
declare -A uri=()
while read -r u release component; do
    [ "$component" = main ] && uri[$release]=${uri[$release]:-$u}
done < <(apt-get indextargets --no-release-info \
    --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages')
mirror=${uri[bookworm]:-}
[ -n "$mirror" ] || fail "no bookworm source in the machine's apt sources"

# Only an unreachable mirror skips the install: wget says 4 for a network failure (no route,
# no name, a timeout). A mirror that answers with an error is a failure like any other.
probe=0
wget -q --spider --timeout=20 --tries=2 "${mirror}dists/bookworm/InRelease" || probe=$?
if [ "$probe" -eq 4 ]; then
    say "not tried: the Debian mirror $mirror cannot be reached (wget: network failure)"
    exit 0
fi
[ "$probe" -eq 0 ] || fail "the Debian mirror $mirror answered with an error (wget status $probe)"

# The root lives on a tmpfs of its own: nothing reaches the disk, removing it is an unmount,
# and its device nodes work wherever the temporary folder is (/tmp may be mounted nodev).
work=$(mktemp -d)
root="$work/root"
log="$work/log"
mounts_in_root() { findmnt -rn -o TARGET | awk -v r="$root" '$0 == r || index($0, r "/") == 1'; }
cleanup() {
    local status=$? p m
    # Whatever is still running in the root (an interrupted install, the program) holds it.
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -KILL "${p#/proc/}" 2>/dev/null
    done
    # Deepest first, the tmpfs last; lazily when something still holds a mount.
    for m in $(mounts_in_root | sort -r); do
        umount "$m" 2>/dev/null || umount -l "$m"
    done
    if [ -n "$(mounts_in_root)" ]; then
        echo "clean-root: $root is still mounted; left in place" >&2
    else
        rm -rf --one-file-system "$work"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'echo "clean-root: interrupted" >&2; exit 130' INT
trap 'echo "clean-root: terminated" >&2; exit 143' TERM
mkdir "$root"
mount -t tmpfs -o size=4g,mode=0755 brimwell-root "$root"
# A step's output goes to the log, shown only when the step fails. In a subshell, so that a
# trap running meanwhile writes where the script does, not into the log.
step() {
    ("$@") >"$log" 2>&1 || { tail -n 40 "$log" >&2; fail "failed: $*"; }
}
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

t=$SECONDS
# In two stages, so that dpkg is told before the second to skip its syncing (quicker even on
# a tmpfs) and the documentation: this root lives a minute.
step debootstrap --foreign --variant=minbase --arch="$(dpkg --print-architecture)" bookworm \
    "$root" "$mirror"
cat >"$root/etc/apt/apt.conf.d/90lean" <<'END'
APT::Install-Recommends "false";
Acquire::Languages "none";
END
cat >"$root/etc/dpkg/dpkg.cfg.d/90lean" <<'END'
force-unsafe-io
path-exclude=/usr/share/doc/*
path-include=/usr/share/doc/brimwell/*
path-exclude=/usr/share/man/*
path-include=/usr/share/man/man1/brimwell.1.gz
path-exclude=/usr/share/info/*
path-exclude=/usr/share/locale/*
END
step in_root /debootstrap/debootstrap --second-stage
say "minimal bookworm root from $mirror ($((SECONDS - t)) s)"

# A fresh machine's sources: the release, its updates and its security fixes.
for release in bookworm bookworm-updates bookworm-security; do
    [ -z "${uri[$release]:-}" ] || echo "deb ${uri[$release]} $release main"
done >"$root/etc/apt/sources.list"
cp "$deb" "$root/tmp/"
cp "$here/check-program.sh" "$root/tmp/"
mount -t proc proc "$root/proc"

t=$SECONDS
step in_root apt-get update
step in_root DEBIAN_FRONTEND=noninteractive bash -c 'cd /tmp && apt-get install -y "./$1"' - \
    "$(basename "$deb")"
say "apt-get install ./$(basename "$deb"): $(grep -c '^Setting up' "$log") packages set up" \
    "($((SECONDS - t)) s)"
# Every library it links came with the package alone, before the tools below bring their own.
in_root brimwell --version >/dev/null || fail "the program does not start with what it depends on"
# What the checks use: man-db (in every full install, not in minbase), Xvfb and xdotool.
step in_root DEBIAN_FRONTEND=noninteractive apt-get install -y man-db xvfb xdotool

# As a plain user with a home, not as root.
in_root useradd --create-home --shell /bin/bash user
id=$(in_root id -u user)
chroot --userspec="$id:$id" "$root" /usr/bin/env -i HOME=/home/user USER=user LANG=C.UTF-8 \
    PATH=/usr/local/bin:/usr/bin:/bin bash /tmp/check-program.sh / ||
    fail "the installed program did not run"
say "$(basename "$deb") installed and ran in a clean bookworm root ($((SECONDS - started)) s)"
