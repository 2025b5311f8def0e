#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's private prefix; used by ctest as the
# cross-compiling emulator. Starts a virtual display when none is set.
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/wine-env.sh"
trap dorvel_stop_display EXIT
dorvel_ensure_display
dorvel_ensure_prefix
wine "$@"
