#!/usr/bin/env bash
# Installs what is needed, builds Brimwell and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DBRIMWELL_TESTS=ON
# The keystroke and window tests need a real X display.
if [ -z "${DISPLAY:-}" ]; then
    Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
    export DISPLAY=:97
    sleep 1
fi
ctest --test-dir build --output-on-failure -j"$(nproc)"
