#!/usr/bin/env bash
# Starts the built application against the local service and waits until the service has served
# it the sign-in page; the screenshot is kept in the working directory.
# Usage: binary_reaches_sign_in.sh APP SCRIPTS_DIR SERVICE_BUILD_DIR PORT
set -euo pipefail
app=$1 scripts=$2 build=$3 port=$4
run_dir=$(mktemp -d)
service_pid=$("$scripts/start-local-service.sh" "$build" "$run_dir" "$port")
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    kill "$service_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$run_dir"
}
trap cleanup EXIT

HOME=$run_dir/home "$app" &
app_pid=$!
for _ in $(seq 1 300); do
    if grep -q '^GET /user/login' "$run_dir/requests.log" 2>/dev/null; then
        # The page reports its load event once it is shown.
        for _ in $(seq 1 100); do
            grep -q '^GET /report?loaded=' "$run_dir/requests.log" && break
            sleep 0.1
        done
        sleep 1
        import -window root "$PWD/binary-sign-in.png"
        echo "The service served /user/login to the application; screenshot: $PWD/binary-sign-in.png"
        exit 0
    fi
    kill -0 "$app_pid" 2>/dev/null || { echo "The application exited before loading the sign-in page"; exit 1; }
    sleep 0.1
done
echo "The service never saw GET /user/login within 30 s; it saw:"
cat "$run_dir/requests.log" 2>/dev/null
exit 1
