#!/usr/bin/env bash
# make run: the client against the local play server. With a display, the play server starts first and
# the client opens its window at the login screen, reading the server configuration from the play
# server; closing the window stops both. Without a display the client plays its road headless against a
# play server with a fresh player (build/road-screens gets a screenshot of each screen). With options of
# its own the client runs as asked (e.g. ARGS=--headless for the robots' match). Usage: scripts/run.sh BUILD_DIR [csclient options...]
set -euo pipefail
build=$1
shift
client="$build/app/csclient"
server="$build/tools/testpeers/csplayserver"

if [[ $# -gt 0 ]]; then
    exec "$client" "$@"
fi

road=""
server_args=()
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    # No display: the client's road headless against a play server with a fresh player (so that the
    # tutorial plays) whose matches run ten times faster than real time.
    road="$build/road-screens"
    echo "make run: no display (DISPLAY and WAYLAND_DISPLAY are not set): the client's road is played headless, its screenshots go to $road"
    state=$(mktemp -t csplayserver-state.XXXXXX)
    rm -f "$state"
    server_args=(--state "$state" --pace 10)
fi

log=$(mktemp -t csplayserver.XXXXXX)
# The play server's lines (sign-ins, results, codes) show in this terminal and go to the log.
"$server" "${server_args[@]}" > >(tee "$log") 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2> /dev/null || true; wait "$server_pid" 2> /dev/null || true; rm -f "$log" ${state:+"$state"}' EXIT

url=""
for _ in $(seq 1 100); do
    url=$(sed -n 's/^config \(http:.*\)$/\1/p' "$log" | head -n 1)
    [[ -n "$url" ]] && break
    if ! kill -0 "$server_pid" 2> /dev/null; then
        cat "$log" >&2
        echo "make run: the play server did not start" >&2
        exit 1
    fi
    sleep 0.1
done
if [[ -z "$url" ]]; then
    cat "$log" >&2
    echo "make run: the play server gave no address" >&2
    exit 1
fi
if [[ -n "$road" ]]; then
    rm -rf "$road"
    status=0
    "$client" --road "$road" --server "$url" || status=$?
    exit "$status"
fi
"$client" --server "$url"
