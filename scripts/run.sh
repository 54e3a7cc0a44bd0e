#!/usr/bin/env bash
# Installs what is missing, builds the programs and the CD image of sample content, and starts
# the main program, nebrix, on it: full screen when there is a display, else headless on its
# short tour (programs/nebrix/tour.txt), whose screenshot and trace it leaves in the build
# folder. Without nebrix (a build that lacks it) the framework demo runs the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${NEBRIX_BUILD:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEBRIX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
sdl=no
grep -q '^NEBRIX_SDL:BOOL=ON' "$build/CMakeCache.txt" && sdl=yes
display=no
if [ "$sdl" = yes ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then display=yes; fi

nebrix="$build/programs/nebrix/nebrix"
if [ -x "$nebrix" ]; then
  echo "Built nebrix, the content tools and the CD image in $build/cd."
  echo "Today nebrix checks the machine, finds its data disc (Data/Plaza.elf on the CD image),"
  echo "opens its full-screen frame and its sound, and plays the introduction (module 500001)."
  echo "A key, a click or the clip's end asks for the Plaza, which is not built yet: the"
  echo "introduction's last picture stays. Ctrl+Alt+A opens the adult dialog; closing the"
  echo "window (Alt+F4 on most desktops) ends the program."
  if [ "$display" = yes ]; then
    exec env NEBRIX_FULLSCREEN="${NEBRIX_FULLSCREEN:-1}" "$nebrix" "$@"
  fi
  # No display: nebrix runs headless on virtual time, following its tour, in a folder of the
  # build that gets the screenshot, the trace and the machine folder of the run.
  out="$(cd "$build" && pwd)/nebrix-tour"
  program="$(cd "$(dirname "$nebrix")" && pwd)/nebrix"
  tour="$(pwd)/programs/nebrix/tour.txt"
  rm -rf "$out"
  mkdir -p "$out"
  echo "No display was found: running nebrix headless on its tour ($tour)."
  status=0
  (cd "$out" && NEBRIX_BACKEND=headless NEBRIX_MACHINE="$out/machine" NEBRIX_SCRIPT="$tour" \
    NEBRIX_TRACE="$out/trace.txt" "$program" "$@") || status=$?
  if ! grep -q '^module id=500001 result=open' "$out/trace.txt" || [ "$status" -ne 0 ]; then
    echo "nebrix did not run as expected (exit status $status); its trace is $out/trace.txt." >&2
    exit 1
  fi
  echo "What nebrix did ($out/trace.txt):"
  grep -E '^(shell|module|messagebox|screenshot|clip) ' "$out/trace.txt" | sed 's/^/  /'
  echo "The screenshots are in $out."
  exit 0
fi

echo "Built the libraries, the content tools and the CD image in $build/cd."
echo "The main program nebrix is not in this build: starting the framework demo instead."
demo="$build/framework/demo/framework_demo"
if [ "$display" = yes ]; then
  echo "Two screens of the sample art with a bouncing ball, a star to drag with the mouse and a"
  echo "sequence; Space or the arrow button switches screens, Escape ends it."
  exec "$demo" "$@"
fi
out="$(cd "$build" && pwd)/framework-demo"
demo="$(cd "$(dirname "$demo")" && pwd)/framework_demo"
tour="$(pwd)/framework/demo/tour.txt"
rm -rf "$out"
mkdir -p "$out"
echo "No display was found: running the framework demo headless on its tour ($tour)."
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
