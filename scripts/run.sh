#!/usr/bin/env bash
# Installs the dependencies, builds the game in Release and starts it.
# Extra arguments go to the game (see the README for its flags).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
BUILD="$ROOT/build/release"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVA_TESTS=OFF -DKOVA_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target kovakova
if [ $# -gt 0 ]; then
  exec "$BUILD/app/kovakova" "$@"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD/app/kovakova"
fi
SHOT="$BUILD/screenshot.png"
echo "run: no display found, running headless for a few seconds"
"$BUILD/app/kovakova" --headless --frames 300 --screenshot "$SHOT"
echo "run: last frame written to $SHOT"
