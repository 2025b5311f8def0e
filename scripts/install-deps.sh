#!/usr/bin/env bash
# Installs what building and testing Dorvel needs on Debian, as root. Quiet and quick when
# everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build g++ googletest ccache
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
    wine wine64 fonts-wine xvfb xauth x11-utils imagemagick fonts-wqy-microhei
    sqlite3  # the command-line shell the exchange benchmark compares against
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Node.js may come from elsewhere than Debian; only its npm command matters here.
command -v npm >/dev/null || missing+=(nodejs npm)

if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
