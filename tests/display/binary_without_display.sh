#!/usr/bin/env bash
# The built binary where no display can be opened: one line on stderr that says what is missing and
# what to do, and status 1 (not Qt's abort).
# Usage: binary_without_display.sh APP
set -uo pipefail
app=$1
failed=0

# check NAME EXPECTED_PART [NAME=VALUE...]: runs the binary with only these display variables set.
check() {
    local name=$1 expected=$2
    shift 2
    local output status
    output=$(timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u QT_QPA_PLATFORM "$@" \
        "$app" 2>&1 </dev/null)
    status=$?
    if [ "$status" -eq 1 ] && [ "$(wc -l <<<"$output")" -eq 1 ] && [[ $output == *"$expected"* ]]; then
        echo "ok: $name: $output"
    else
        echo "FAIL: $name: status $status (expected 1), output (expected one line with '$expected'):"
        echo "$output"
        failed=1
    fi
}

check "no display set" \
    "Cannot start (no-display): No display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set. "
check "a display that cannot be opened" \
    'Cannot start (no-display): The X display ":64999" (DISPLAY) cannot be opened. ' DISPLAY=:64999
exit "$failed"
