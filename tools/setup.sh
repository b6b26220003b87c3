#!/usr/bin/env bash
# Installs what the build needs (only what is missing), then configures and builds.
# Sourced by tools/run-program and tools/run-tests; not meant to be run alone.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Every package the build, the tests and the program need; the README says why each is here.
packages=(cmake g++ ninja-build qt6-base-dev libgl-dev libqt6svg6 libgtest-dev libgmock-dev
          libbenchmark-dev fonts-dejavu-core desktop-file-utils appstream groff-base dpkg-dev
          file libpng-dev libgif-dev python3-jsonschema lintian xvfb xauth xdotool imagemagick
          gcc-avr avr-libc arduino-core-avr arduino-mk arduino-builder simavr libsimavr-dev
          dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0 shared-mime-info xdg-utils
          libfile-mimeinfo-perl libglib2.0-bin qt6-serialport-dev)

# install_missing PACKAGE...: installs those that are not installed yet, through sudo when
# not root; does nothing when all are there.
install_missing() {
    local missing=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install_missing "${packages[@]}"

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" --parallel
}
