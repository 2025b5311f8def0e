#!/usr/bin/env bash
# Installs what is missing, builds the native and the Windows builds, and runs every test:
# the native suite under AddressSanitizer and UBSan, the Windows suite under Wine on a virtual
# display.
set -euo pipefail
dorvel_root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
cd "$dorvel_root"
bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
# Every option the tests need is given here, never taken from a cache another command left.
cmake -S . -B build/host -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDORVEL_TESTS=ON \
      -DDORVEL_SANITIZE=ON >/dev/null
cmake --build build/host -j "$jobs"
cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVEL_TESTS=ON \
      -DCMAKE_TOOLCHAIN_FILE="$dorvel_root/cmake/mingw-w64.cmake" >/dev/null
cmake --build build/win -j "$jobs"

source scripts/wine-env.sh
trap 'wineserver -k 2>/dev/null || true; dorvel_stop_display' EXIT
dorvel_ensure_display
dorvel_ensure_prefix

status=0
# A tree without tests is a failure, not a pass: "No tests were found" exits non-zero.
ctest --test-dir build/host --output-on-failure --no-tests=error -j "$jobs" || status=1
ctest --test-dir build/win --output-on-failure --no-tests=error -V || status=1
# The release zip, packed from the Release tree just tested, runs from an empty folder.
zip=$(DORVEL_PACKAGE_TREE=build/win bash scripts/package.sh | tail -n 1)
bash scripts/check-package.sh "$zip" || status=1
exit $status
