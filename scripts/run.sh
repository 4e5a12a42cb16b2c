#!/usr/bin/env bash
# Installs what is needed, builds Brimwell and starts it on the sample deck.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
exec build/brimwell "${@:-build/samples/CREEK.DAT}"
