#!/usr/bin/env bash
# Installs what is missing, builds Dorvel for Windows and starts it under Wine. On a machine
# without a display it runs on a virtual one, saves a screenshot and says where.
set -euo pipefail
dorvel_root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
cd "$dorvel_root"
bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
# The same tree as the test command, configured the same way: building only the program needs no
# other setting, and turning the tests off here would leave the next test run without them.
cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVEL_TESTS=ON \
      -DCMAKE_TOOLCHAIN_FILE="$dorvel_root/cmake/mingw-w64.cmake" >/dev/null
cmake --build build/win -j "$jobs" --target app

if [ -n "${DISPLAY:-}" ]; then
    # A real desktop: its window manager frames Dorvel's windows.
    export DORVEL_WINE_TEST=0
    source scripts/wine-env.sh
    dorvel_ensure_prefix
    exec wine build/win/bin/Dorvel.exe "$@"
fi

# No window manager on the virtual display: Wine frames the windows itself (an unmanaged prefix
# of its own, so that stopping it here disturbs no test run).
export DORVEL_WINEPREFIX="${DORVEL_WINEPREFIX:-$dorvel_root/build/wineprefix-virtual}"
source scripts/wine-env.sh
trap 'wineserver -k 2>/dev/null || true; dorvel_stop_display' EXIT
dorvel_ensure_display
dorvel_ensure_prefix
wine build/win/bin/Dorvel.exe "$@" &
app=$!
shot="$dorvel_root/build/dorvel-screenshot.png"
for _ in $(seq 60); do
    sleep 0.5
    xwininfo -root -tree 2>/dev/null | grep -q '"Dorvel' && break
done
sleep 2
import -window root "$shot"
echo "No display: Dorvel ran on a virtual one. Screenshot: $shot"
kill "$app" 2>/dev/null || true
