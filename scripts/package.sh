#!/usr/bin/env bash
# Builds the Debian package of the calculator (build/release/calc-tr48_<version>_<arch>.deb) with
# CPack, its dependencies found by dpkg-shlibdeps; then, when lintian is installed, checks it, and
# installs and removes it in a throwaway dpkg root to see that nothing is left behind.
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release -DCALC_BUILD_TESTS=OFF -DCALC_BUILD_BENCH=OFF -DCALC_BUILD_FUZZ=OFF >/dev/null
cmake --build --preset release
(cd build/release && rm -f calc-tr48_*.deb && cpack -G DEB >/dev/null)
deb=$(ls build/release/calc-tr48_*.deb)
echo "package: $deb"
dpkg-deb -f "$deb" Depends

if command -v lintian >/dev/null; then
    # Errors fail the script; warnings are shown.
    lintian --fail-on error "$deb"
fi

root=$(mktemp -d /tmp/calc-dpkg-root.XXXXXX)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The dependencies are not in the throwaway root; the maintainer scripts only run ldconfig.
dpkg --root="$root" --force-depends --force-script-chrootless --force-not-root -i "$deb" >/dev/null
[ -x "$root/usr/bin/calc_tr48" ] || { echo "package.sh: the program was not installed" >&2; exit 1; }
dpkg --root="$root" --force-depends --force-script-chrootless --force-not-root --purge calc-tr48 >/dev/null
left=$(cd "$root" && find . -mindepth 1 -not -path './var/lib/dpkg*' -not -type d)
[ -z "$left" ] || { echo "package.sh: left behind after removal:" >&2; echo "$left" >&2; exit 1; }
echo "package.sh: installs and removes cleanly"
