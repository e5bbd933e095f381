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
# As root, the tests run on a loopback of their own (ports, and the X server's abstract socket): the
# end-to-end tests' service must listen on the port the binary was built for, and another run at the
# same time, here or in the Debian 13 root, must not meet it.
own_network=()
if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
    own_network=(unshare --net -- sh -c 'ip link set lo up && exec "$@"' own-network)
fi
status=0
"${own_network[@]}" "$root/scripts/with-display.sh" ctest --test-dir "$build" --output-on-failure -j"$(nproc)" ||
    status=$?

# The unit tests on fakes once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize_start=$(date +%s)
launcher=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$build/CMakeCache.txt")
if BUILD_DIR=$build/sanitize BUILD_TYPE=Debug "$root/scripts/setup.sh" -DSANITIZE=ON \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher"; then
    ctest --test-dir "$build/sanitize" --output-on-failure -j"$(nproc)" || status=$?
else
    status=1
fi
echo "The sanitizer build and run took $(($(date +%s) - sanitize_start)) s."
echo "Tests took $(($(date +%s) - start)) s in all."
exit "$status"
