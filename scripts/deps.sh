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
        echo "  sudo apt-get update && sudo apt-get install --no-install-recommends ${missing[*]}" >&2
        return 1
    fi
}

BUILD_PACKAGES=(cmake make g++ pkg-config libglm-dev libsdl2-dev libepoxy-dev libfreetype-dev libfontconfig-dev
                libstb-dev fonts-ipaexfont-gothic fonts-font-awesome)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth libgl1-mesa-dri
               libglx-mesa0)
WEB_PACKAGES=(emscripten nodejs fonttools python3 xz-utils)
# chromium-sandbox: a user's Chromium keeps its sandbox where it may not make
# user namespaces (a chroot, a container); as root the test turns it off.
WEB_TEST_PACKAGES=(chromium chromium-sandbox)

# web_freetype DIR: FreeType compiled for the browser from Debian's source
# package, installed under DIR (made once); prints DIR. Emscripten's own
# FreeType port would be a download from outside the archive.
web_freetype() {
    local dir
    dir=$(mkdir -p "$1" && cd "$1" && pwd)
    if [ ! -f "$dir/install/lib/libfreetype.a" ]; then
        (
            set -e
            cd "$dir"
            # Source lists of our own, beside the binary ones the machine has.
            mkdir -p apt/lists/partial apt/sources apt/cache/archives/partial
            for f in /etc/apt/sources.list.d/*.sources; do
                [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" >"apt/sources/$(basename "$f")"
            done
            if [ -f /etc/apt/sources.list ]; then
                sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >apt/sources/main.list
            fi
            local opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/apt/sources"
                        -o Dir::State::Lists="$dir/apt/lists" -o Dir::Cache="$dir/apt/cache"
                        -o APT::Sandbox::User=root)
            apt-get "${opts[@]}" update -q >/dev/null
            apt-get "${opts[@]}" source --download-only -q freetype >/dev/null
            rm -rf src && mkdir src
            tar -xf freetype_*.orig.tar.xz -C src --strip-components=1
            emcmake cmake -S src -B build -DCMAKE_BUILD_TYPE=Release -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
                -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
                -DCMAKE_INSTALL_PREFIX="$dir/install" >/dev/null
            cmake --build build -j "${FIRSTFOLK_JOBS:-$(nproc)}" >/dev/null
            cmake --install build >/dev/null
        ) >&2 || { echo "FreeType for the web could not be built" >&2; return 1; }
    fi
    echo "$dir/install"
}
