#!/usr/bin/env bash
# make run: the client against the local play server. With a display, the play server starts first and
# the client opens its window at the login screen, reading the server configuration from the play
# server; closing the window stops both. Without a display (or with options of its own) the client runs
# as asked, headless. Usage: scripts/run.sh BUILD_DIR [csclient options...]
set -euo pipefail
build=$1
shift
client="$build/app/csclient"
server="$build/tools/testpeers/csplayserver"

if [[ $# -gt 0 || ( -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ) ]]; then
    exec "$client" "$@"
fi

log=$(mktemp -t csplayserver.XXXXXX)
# The play server's lines (sign-ins, results, codes) show in this terminal and go to the log.
"$server" > >(tee "$log") 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2> /dev/null || true; wait "$server_pid" 2> /dev/null || true; rm -f "$log"' EXIT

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
"$client" --server "$url"
