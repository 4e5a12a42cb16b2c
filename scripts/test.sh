#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds Brimwell and runs every test: the test
# suite, the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer (leaks checked
# too), and each libFuzzer target for a bounded time (FUZZ_SECONDS, default 30). Every build
# treats compiler warnings as errors (the benchmarks are built, not run, for that too).
# Any failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

echo "== format"
scripts/format-check.sh

# The keystroke and window tests need a real X display.
if [ -z "${DISPLAY:-}" ]; then
    # A display number no other X server holds, so that no one else's windows take the focus.
    n=$(( 90 + RANDOM % 9 ))
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    display=":$n"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
    export DISPLAY="$display"
    sleep 1
fi
jobs="$(nproc)"
logs=$(mktemp -d)

echo "== tests"
scripts/build.sh build -DBRIMWELL_TESTS=ON -DBRIMWELL_BENCH=ON -DBRIMWELL_WERROR=ON
ctest --test-dir build --output-on-failure -j"$jobs" | tee "$logs/tests"

echo "== package"
# The Debian package made as a user makes it, then checked: validators, contents, lintian,
# the program unpacked from it run, and the package installed with apt in a clean bookworm
# root and the program run there (not tried, with a line saying so, when the mirror is out
# of reach).
rm -f build/brimwell_*.deb
cmake --build build --target package
packaging/check-package.sh build/brimwell_*.deb | tee "$logs/package"
packaging/install-in-clean-root.sh build/brimwell_*.deb | tee -a "$logs/package"

echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DBRIMWELL_SANITIZE=ON -DBRIMWELL_TESTS=ON \
    -DBRIMWELL_WERROR=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" | tee "$logs/sanitized"

echo "== fuzz targets"
FUZZ_SECONDS="${FUZZ_SECONDS:-30}" scripts/fuzz.sh -DBRIMWELL_WERROR=ON | tee "$logs/fuzz"

# Reaching this line means every stage passed; one closing line counts them all.
total=0
for n in $(grep -ohE 'tests failed out of [0-9]+$' "$logs/tests" "$logs/sanitized" | grep -oE '[0-9]+$') \
         $(grep -ohE '^fuzz: [0-9]+' "$logs/fuzz" | grep -oE '[0-9]+$'); do
    total=$((total + n))
done
rm -rf "$logs"
echo "all: $total passed, 0 failed"
