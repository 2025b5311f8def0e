#!/usr/bin/env bash
# Builds Dorvel for Windows in Release and writes dist/Dorvel-<version>-win64.zip: Dorvel.exe,
# sqlite3.dll and 使用说明.txt, ready to unpack anywhere and run.
set -euo pipefail
dorvel_root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
cd "$dorvel_root"
bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
# The test command packs the Release tree it has just built and tested (DORVEL_PACKAGE_TREE).
tree=${DORVEL_PACKAGE_TREE:-build/package}
if [ -z "${DORVEL_PACKAGE_TREE:-}" ]; then
    cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVEL_TESTS=OFF \
          -DCMAKE_TOOLCHAIN_FILE="$dorvel_root/cmake/mingw-w64.cmake" >/dev/null
fi
cmake --build "$tree" -j "$jobs" --target app

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$tree/CMakeCache.txt")
[ -n "$version" ] || { echo "package: no project version in $tree" >&2; exit 1; }
name="Dorvel-$version-win64"
stage="$tree/stage/$name"
rm -rf "$tree/stage"
mkdir -p "$stage" dist
cp "$tree/bin/Dorvel.exe" "$tree/bin/sqlite3.dll" "$stage/"
x86_64-w64-mingw32-strip "$stage/Dorvel.exe" "$stage/sqlite3.dll"
sed "s/@VERSION@/$version/" packaging/使用说明.txt > "$stage/使用说明.txt"

zip="$dorvel_root/dist/$name.zip"
rm -f "$zip"
# The files sit at the top of the archive, so unpacking gives a folder that runs as it is.
(cd "$stage" && LC_ALL=C.UTF-8 cmake -E tar cf "$zip" --format=zip Dorvel.exe sqlite3.dll 使用说明.txt)
echo "$zip"
