#!/usr/bin/env bash
# Installs what is missing, builds the programs and the CD image of sample content, and starts
# the main program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${NEBRIX_BUILD:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEBRIX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
if [ -x "$build/programs/nebrix/nebrix" ]; then
  exec "$build/programs/nebrix/nebrix" "$@"
fi
echo "Built the libraries, the content tools and the CD image in $build/cd."
echo "The main program nebrix does not exist yet."
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the platform demo instead: a window with a palette-animated picture."
  echo "Close the window (or press Escape) to end it."
  exec "$build/platform/platform_demo" "$@"
fi
echo "No display was found, so nothing is started."
