#!/usr/bin/env bash
# Installs what is missing, builds the programs and the CD image of sample content, and starts
# the main program on it. Until the main program exists it starts the framework demo: in a
# window when there is a display, else headless on a short input script whose pictures and
# trace it leaves in the build folder.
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
echo "The main program nebrix does not exist yet (its shell and activities are later work)."
demo="$build/framework/demo/framework_demo"
sdl=no
grep -q '^NEBRIX_SDL:BOOL=ON' "$build/CMakeCache.txt" && sdl=yes
if [ "$sdl" = yes ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the framework demo instead: two screens of the sample art with a bouncing ball,"
  echo "a star to drag with the mouse and a sequence; Space or the arrow button switches screens,"
  echo "Escape ends it."
  exec "$demo" "$@"
fi

# No display: the framework demo runs headless on virtual time, following its tour (a drag, a
# switch with Space, one back with the arrow button, Escape), in a folder of the build that
# gets the screenshots, the trace and the machine folder of the run.
out="$(cd "$build" && pwd)/framework-demo"
demo="$(cd "$(dirname "$demo")" && pwd)/framework_demo"
tour="$(pwd)/framework/demo/tour.txt"
rm -rf "$out"
mkdir -p "$out"
echo "No display was found: running the framework demo headless on its tour"
echo "($tour) instead."
status=0
(cd "$out" && NEBRIX_BACKEND=headless NEBRIX_MACHINE="$out/machine" NEBRIX_SCRIPT="$tour" \
  NEBRIX_TRACE="$out/trace.txt" "$demo" "$@") || status=$?
if [ "$status" -ne 0 ]; then
  echo "The framework demo failed (exit status $status)." >&2
  exit "$status"
fi
echo "Module switches, fades and screenshots of the run ($out/trace.txt):"
grep -E '^(module|fade|screenshot) ' "$out/trace.txt" | sed 's/^/  /'
echo "The screenshots are in $out."
