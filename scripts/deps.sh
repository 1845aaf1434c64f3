#!/usr/bin/env bash
# Installs the Debian packages that are missing, and only those.
#
#   scripts/deps.sh          what building and running the calculator needs
#   scripts/deps.sh --test   that, and what the tests, the fuzz targets and the benchmarks need
#
# Only apt-get runs as root: directly when the caller is root, through sudo otherwise.
set -euo pipefail

build_packages=(
    build-essential cmake ninja-build pkg-config ccache
    libboost-dev qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev libx11-dev libxtst-dev
    libpulse-dev
    fonts-liberation fonts-dejavu-core
)
test_packages=(
    clang-format clang libclang-rt-14-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb x11-utils x11-xserver-utils x11-apps xdotool openbox trayer xcompmgr imagemagick xclip
    xdg-utils desktop-file-utils appstream
    pulseaudio pulseaudio-utils sox python3
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64
)

packages=("${build_packages[@]}")
if [ "${1:-}" = "--test" ]; then
    packages+=("${test_packages[@]}")
fi

# One query for all of them: a package per line with its state.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | awk '/ install ok installed$/ {print $1}' || true)
missing=()
for p in "${packages[@]}"; do
    if ! grep -qxF "$p" <<<"$installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing the missing Debian packages: ${missing[*]}"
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
