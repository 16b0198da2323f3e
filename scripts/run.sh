#!/usr/bin/env bash
# Installs the dependencies, builds the game in Release and starts it against the local API
# server (started on a free loopback port and stopped when the game exits), unless a
# `--server URL` is given. Extra arguments go to the game (see the README for its flags).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
BUILD="$ROOT/build/release"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVA_TESTS=OFF -DKOVA_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target kovakova kova-api-server

# The game's data folder (its --data-dir, else the default) also keeps the server's state.
DATA_DIR="${XDG_DATA_HOME:-$HOME/.local/share}/kovakova"
USER_ARGS=$#
HAS_SERVER=0
prev=""
for arg in "$@"; do
  [ "$arg" = "--server" ] && HAS_SERVER=1
  [ "$prev" = "--data-dir" ] && DATA_DIR="$arg"
  prev="$arg"
done

SERVER_PID=""
stop_server() {
  if [ -n "$SERVER_PID" ]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=""
  fi
}
trap stop_server EXIT
trap 'stop_server; exit 130' INT TERM

if [ "$HAS_SERVER" -eq 0 ]; then
  mkdir -p "$DATA_DIR"
  SERVER_OUT="$BUILD/api-server.out"
  SERVER_LOG="$BUILD/api-server.log"
  : >"$SERVER_OUT"
  # The log keeps every run's requests; each start is marked.
  echo "=== run.sh: local API server starting $(date -u +%Y-%m-%dT%H:%M:%SZ) ===" >>"$SERVER_LOG"
  "$BUILD/kova-api-server" --port 0 --data "$DATA_DIR/api-server.db" >"$SERVER_OUT" 2>>"$SERVER_LOG" &
  SERVER_PID=$!
  URL=""
  for _ in $(seq 1 100); do
    URL="$(sed -n 's/^listening on //p' "$SERVER_OUT")"
    [ -n "$URL" ] && break
    if ! kill -0 "$SERVER_PID" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ -z "$URL" ]; then
    echo "run: the local API server did not start (see $SERVER_LOG)" >&2
    exit 1
  fi
  echo "run: local API server at $URL (requests logged in $SERVER_LOG)"
  set -- --server "$URL" "$@"
fi

status=0
if [ "$USER_ARGS" -gt 0 ] || [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$BUILD/app/kovakova" "$@" || status=$?
else
  SHOT="$BUILD/screenshot.png"
  echo "run: no display found, running headless for a few seconds"
  "$BUILD/app/kovakova" "$@" --headless --frames 300 --screenshot "$SHOT" || status=$?
  echo "run: last frame written to $SHOT"
fi
exit "$status"
