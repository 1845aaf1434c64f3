#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# apt-get needs root: run as root, or have sudo.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format ccache
    clang libclang-rt-14-dev
    libboost-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-svg-dev qt6-multimedia-dev qt6-translations-l10n libgl-dev libx11-dev libxtst-dev libsndfile1-dev
    fonts-liberation fonts-dejavu-core
    xvfb x11-utils x11-xserver-utils x11-apps xdotool openbox trayer xcompmgr imagemagick xclip
    xdg-utils
    pulseaudio pulseaudio-utils sox python3
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo="sudo"; else
        echo "These Debian packages are missing and apt-get needs root: ${missing[*]}" >&2
        exit 1
    fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
