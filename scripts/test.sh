#!/usr/bin/env bash
# Sets everything up and runs every test: unit tests on the offscreen platform, the engine and the
# built binary on a virtual X server with a window manager.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
start=$(date +%s)

"$root/scripts/setup.sh"

if [ "$(id -u)" -eq 0 ]; then
    echo "Running as root: the browser engine's sandbox is turned off for the tests only (QTWEBENGINE_DISABLE_SANDBOX=1)."
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
status=0
"$root/scripts/with-display.sh" ctest --test-dir "$build" --output-on-failure -j2 || status=$?
echo "Tests took $(($(date +%s) - start)) s in all."
exit "$status"
