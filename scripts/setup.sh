#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12 or 13), then configures and builds into build/.
# Usage: scripts/setup.sh [extra cmake arguments...]
#        scripts/setup.sh --list-packages RELEASE   (the packages for a Debian codename, one a line)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

# The one list of what the build and the tests need; scripts/in-debian13.sh makes its root with it.
packages_for() {
    local release=$1
    local packages=(
        cmake ninja-build g++ python3
        qt6-base-dev qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev libqt6webenginecore6-bin qcoro-qt6-dev hunspell-en-us
        libgl-dev libxcb1-dev libnss3-tools openssl ca-certificates
        xvfb xauth openbox x11-utils xdotool wmctrl fonts-dejavu-core iproute2
        dbus-daemon python3-dbus python3-gi trayer at-spi2-core python3-pyatspi xclip gdb
        dpkg-dev file librsvg2-bin desktop-file-utils binutils-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix nsis poppler-utils
    )
    case $release in
    bookworm) packages+=(pkg-config imagemagick) ;;
    *)
        [ "$release" = trixie ] ||
            echo "setup: Debian '$release' is not tested here (bookworm, trixie); trying Debian 13's package names" >&2
        # Debian 13 keeps these two Debian 12 names only as transitional packages.
        packages+=(pkgconf imagemagick-7.q16)
        ;;
    esac
    printf '%s\n' "${packages[@]}"
}

if [ "${1:-}" = --list-packages ]; then
    packages_for "${2:?usage: $0 --list-packages RELEASE}"
    exit 0
fi
mapfile -t packages < <(packages_for "$(. /etc/os-release && echo "${VERSION_CODENAME:-unknown}")")
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Debian's interpreter, not a shim that may come first on PATH: the tests start it many times.
python=()
[ -x /usr/bin/python3 ] && python=(-DPython3_EXECUTABLE=/usr/bin/python3)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${python[@]}" "$@"
cmake --build "$build" -j"$(nproc)"
