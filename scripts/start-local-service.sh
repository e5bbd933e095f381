#!/usr/bin/env bash
# Usage: start-local-service.sh BUILD_DIR RUN_DIR [PORT]
#
# Makes a certificate in RUN_DIR (make-local-cert.sh) unless a valid one is
# there, starts
# BUILD_DIR/service/local-service in the background on 127.0.0.1:PORT
# (default 8443), waits until it listens and prints its PID on stdout.
#   requests.log   one line "METHOD TARGET" per request (appended across runs)
#   service.out    the service's stdout, service.err its stderr
#   home/          use as HOME for the browser so it trusts the service
# Sessions stay valid across restarts: the signing key is RUN_DIR/session-secret.
# To stop the service: kill PID
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
    echo "usage: $0 BUILD_DIR RUN_DIR [PORT]" >&2
    exit 2
fi
build_dir=$1
run_dir=$2
port=${3:-8443}
service=$build_dir/service/local-service
if [[ ! -x "$service" ]]; then
    echo "$0: $service not found; build the project first" >&2
    exit 1
fi

mkdir -p "$run_dir"
run_dir=$(cd "$run_dir" && pwd)
# Reuse a certificate that is still good for a day, so a restart (or a failed
# second start) leaves a running service and the browser's trust as they are.
if [[ -f "$run_dir/home/.pki/nssdb/cert9.db" && -f "$run_dir/key.pem" ]] &&
    openssl x509 -checkend 86400 -noout -in "$run_dir/cert.pem" >/dev/null 2>&1 &&
    openssl verify -CAfile "$run_dir/ca.pem" "$run_dir/cert.pem" >/dev/null 2>&1; then
    :
else
    bash "$(dirname "$0")/make-local-cert.sh" "$run_dir"
fi

"$service" --port "$port" --cert "$run_dir/cert.pem" --key "$run_dir/key.pem" \
    --log "$run_dir/requests.log" </dev/null >"$run_dir/service.out" 2>"$run_dir/service.err" &
pid=$!

for _ in $(seq 100); do
    if grep -q '^listening on ' "$run_dir/service.out"; then
        echo "$(head -n 1 "$run_dir/service.out") (pid $pid, run dir $run_dir)" >&2
        echo "$pid"
        exit 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "$0: local-service exited before listening:" >&2
        cat "$run_dir/service.err" >&2
        exit 1
    fi
    sleep 0.1
done
kill "$pid" 2>/dev/null || true
echo "$0: local-service did not start listening within 10 s:" >&2
cat "$run_dir/service.err" >&2
exit 1
