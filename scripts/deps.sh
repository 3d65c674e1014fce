#!/usr/bin/env bash
# Shared by ./scripts/play and ./scripts/test: makes sure the Debian packages
# a step needs are installed. As root it installs them; otherwise it names them.
# Usage: source scripts/deps.sh; ensure_packages pkg...

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q >/dev/null || { echo "apt-get update failed" >&2; return 1; }
        apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null ||
            { echo "apt-get install failed for: ${missing[*]}" >&2; return 1; }
    else
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
}

BUILD_PACKAGES=(cmake make g++ pkg-config libglm-dev libsdl2-dev libepoxy-dev libfreetype-dev libfontconfig-dev
                libstb-dev fonts-ipaexfont-gothic fonts-font-awesome)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth libgl1-mesa-dri
               libglx-mesa0)
