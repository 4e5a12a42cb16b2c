#!/usr/bin/env bash
# Checks a built Debian package: its desktop entry and AppStream metainfo validate, it holds
# every file the program needs, dpkg-shlibdeps found its libraries, lintian has nothing to say,
# and the program unpacked from it runs (packaging/check-program.sh).
#   packaging/check-package.sh build/brimwell_2.0.1-1_amd64.deb
set -euo pipefail
deb="$1"
fail() { echo "check-package: $*" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

desktop-file-validate "$root/usr/share/applications/brimwell.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.brimwell.Brimwell.metainfo.xml"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/bin/brimwell ./usr/lib/brimwell/brimwell ./usr/lib/brimwell/COEDHEC1.HPG \
         ./usr/lib/brimwell/CARDFIELDS.TXT ./usr/lib/brimwell/samples/CREEK.DAT \
         ./usr/share/applications/brimwell.desktop \
         ./usr/share/icons/hicolor/scalable/apps/brimwell.svg \
         ./usr/share/metainfo/org.brimwell.Brimwell.metainfo.xml \
         ./usr/share/man/man1/brimwell.1.gz ./usr/share/doc/brimwell/copyright; do
    grep -qxF "$f" <<<"$contents" || fail "$f is not in the package"
done
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libqt6core6 libqt6widgets6 libc6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# Not uploaded to Debian: no bug to close.
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb"

"$(dirname "$0")/check-program.sh" "$root"
echo "check-package: $deb passed"
