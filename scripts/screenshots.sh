#!/usr/bin/env bash
# Renders the README's screenshots under Wine on a virtual display, at 96 and at 144 DPI:
# the main window with a sample database open, a popup menu of the tree and the four dialogs.
# Writes docs/screenshots/*.png.
set -euo pipefail
dorvel_root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
cd "$dorvel_root"
bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$dorvel_root/cmake/mingw-w64.cmake" >/dev/null
cmake --build build/win -j "$jobs" --target screenshot_tour

out="$dorvel_root/docs/screenshots"
mkdir -p "$out"
export DORVEL_SCREEN=1920x1200x24
unset DISPLAY  # always the virtual display: the pictures must not depend on the desktop
source scripts/wine-env.sh
trap 'wineserver -k 2>/dev/null || true; dorvel_stop_display' EXIT
dorvel_ensure_display

for dpi in 96 144; do
    export WINEPREFIX="$dorvel_root/build/wineprefix-shots-$dpi"
    dorvel_ensure_prefix
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wineserver -w
    suffix=""
    [ "$dpi" = 96 ] || suffix="-$dpi"
    wine build/win/bin/screenshot_tour.exe "$(winepath -w "$out")" "$suffix"
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
done
echo "Screenshots: $out"
