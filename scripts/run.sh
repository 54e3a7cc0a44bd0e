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

# No display: the framework demo runs headless on virtual time, on a machine folder of its own
# in the build folder, following a short script.
out="$(cd "$build" && pwd)/framework-demo"
rm -rf "$out"
mkdir -p "$out"
cat >"$out/script.txt" <<EOF
# Let the playground fade in, drag the star, switch to the gallery with Space and back with
# the arrow button, then quit with Escape.
wait 1500
screenshot $out/playground.png
down 120 399
wait 20
move 200 380
wait 20
move 300 359
wait 20
up 300 359
wait 300
screenshot $out/dropped.png
key Space
wait 1500
screenshot $out/gallery.png
click 600 450
wait 1500
screenshot $out/back.png
key Escape
EOF
echo "No display was found: running the framework demo headless on the input script"
echo "$out/script.txt instead."
status=0
NEBRIX_BACKEND=headless NEBRIX_MACHINE="$out/machine" NEBRIX_SCRIPT="$out/script.txt" \
  NEBRIX_TRACE="$out/trace.txt" "$demo" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "The framework demo failed (exit status $status)." >&2
  exit "$status"
fi
echo "Module switches, fades and screenshots of the run ($out/trace.txt):"
grep -E '^(module|fade|screenshot) ' "$out/trace.txt" | sed 's/^/  /'
echo "The screenshots are in $out."
