#!/usr/bin/env bash
# Unpacks a release zip into an empty folder and starts Dorvel from it under Wine: the main
# window must open and Dorvel.db must be made beside the program. Expects the display and the
# Wine prefix of scripts/wine-env.sh to be set up by the caller.
set -euo pipefail
zip=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
(cd "$folder" && cmake -E tar xf "$zip")
for f in Dorvel.exe sqlite3.dll 使用说明.txt; do
    [ -f "$folder/$f" ] || { echo "check-package: $f missing from $zip" >&2; exit 1; }
done

wine "$folder/Dorvel.exe" &
app=$!
opened=0
for _ in $(seq 60); do
    sleep 0.5
    if xwininfo -root -tree 2>/dev/null | grep -q '"Dorvel3\.15\.2"' && [ -f "$folder/Dorvel.db" ]; then
        opened=1
        break
    fi
done
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
if [ "$opened" != 1 ]; then
    echo "check-package: the unpacked Dorvel.exe did not open its window and make Dorvel.db" >&2
    exit 1
fi
echo "check-package: $(basename "$zip") runs from an empty folder"
