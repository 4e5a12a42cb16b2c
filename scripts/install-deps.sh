#!/usr/bin/env bash
# Installs the Debian 12 packages Brimwell needs to build, run and test.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
    build-essential cmake pkg-config git
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-charts-dev qt6-svg-dev libqt6opengl6-dev
    libxdo-dev libglib2.0-dev shared-mime-info
    fonts-liberation fonts-dejavu-core
    xvfb xauth x11-utils
    openbox imagemagick xdotool
    xterm
    clang-14 libclang-rt-14-dev clang-format
    libbenchmark-dev time libssl-dev
    zlib1g-dev
    poppler-utils python3
    dosbox nasm
    e2fsprogs mount
    openbox
    weston qt6-wayland
    dpkg-dev lintian desktop-file-utils appstream man-db debootstrap
)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
