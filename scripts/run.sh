#!/usr/bin/env bash
# Sets everything up, starts the local service on the build's SERVICE_HOST (localhost:8443 unless set
# otherwise) and runs the application against it.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) it runs on a virtual X server and saves a
# screenshot to build/local-run/screenshot.png. LOGIN_REDIRECT=PATH has the service answer the sign-in
# page with a redirect to one of its test pages, e.g. /test/inbox for notifications and an unread count.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
run_dir=$build/local-run

"$root/scripts/setup.sh"

# The local service listens on the port the build's start address names (SERVICE_HOST=localhost:PORT).
service_host=$(sed -n 's/^SERVICE_HOST:[A-Z]*=//p' "$build/CMakeCache.txt")
if [[ ! $service_host =~ ^localhost:([0-9]+)$ ]]; then
    echo "This build is for $service_host, not the local service (SERVICE_HOST=localhost:PORT): run $build/app/service-window itself." >&2
    exit 1
fi
port=${BASH_REMATCH[1]}

# The service makes (or reuses) the run's certificate, then says where it listens; it ends when this
# script does, since its standard input is the coprocess pipe.
coproc service { exec python3 "$root/service/local_service.py" --run-dir "$run_dir" --port "$port" --watch-stdin \
    ${LOGIN_REDIRECT:+--login-redirect "$LOGIN_REDIRECT"}; }
service_pid=$service_PID
trap 'kill "$service_pid" 2>/dev/null || true' EXIT
if ! read -r ready <&"${service[0]}"; then
    echo "The local service did not start (see above)." >&2
    exit 1
fi
urls=${ready#listening on }
echo "Local service running on ${urls%% *} (second origin ${urls#* }; requests logged to $run_dir/requests.log)"

if [ "$(id -u)" -eq 0 ]; then
    echo "Running as root: the browser engine's sandbox cannot run as root, so it is turned off for this run only (QTWEBENGINE_DISABLE_SANDBOX=1)."
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

# The run's home trusts the local service's certificate; the profile kept there keeps the sign-in.
export HOME=$run_dir/home
app=$build/app/service-window
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$app"
else
    echo "No display found: running on a virtual X server; a screenshot goes to $run_dir/screenshot.png."
    "$root/scripts/with-display.sh" bash -c '
        "$1" & app=$!
        sleep "${SCREENSHOT_AFTER:-10}" && import -window root "$2" && echo "Screenshot saved to $2" &
        wait "$app"' _ "$app" "$run_dir/screenshot.png"
fi
