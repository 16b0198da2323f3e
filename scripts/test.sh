#!/usr/bin/env bash
# Installs the dependencies, builds the sanitizer test build (warnings are errors) and runs
# every test, then builds the release configuration (NDEBUG, the compile flags of the game's
# build in scripts/run.sh, so the compiler cache serves both) and runs there the tests about
# release builds (CTest label "release"). Extra arguments go to the first ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
JOBS="${KOVA_JOBS:-$(nproc)}"  # a shared machine may ask for fewer
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

BUILD="$ROOT/build/test"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOVA_SANITIZE=ON -DKOVA_BENCH=OFF \
  -DKOVA_RELEASE_SUBSET=OFF -DKOVA_WERROR=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
status=0
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" --no-tests=error "$@") || status=$?

# Only the test programs holding release-build tests are built here, without the sanitizers:
# their libraries then compile exactly as the game's release build does.
RELEASE="$ROOT/build/release-tests"
cmake -S "$ROOT" -B "$RELEASE" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVA_SANITIZE=OFF \
  -DKOVA_BENCH=OFF -DKOVA_RELEASE_SUBSET=ON >/dev/null
cmake --build "$RELEASE" -j "$JOBS" --target release_tests
(cd "$RELEASE" && ctest --output-on-failure -j "$JOBS" -L release --no-tests=error) || status=$?
exit "$status"
