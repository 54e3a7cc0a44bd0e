#!/usr/bin/env bash
# Start-up to the first presented frame of nebrix, measured the way docs/benchmarks.md gives it:
# a Release build, each start pinned to one core, the time from just before the program is
# started (the wall clock, taken by the shell that then becomes the program) to the program's
# own report of its first frame presented (NEBRIX_FIRST_FRAME, platform/backend/FirstFrameReport.h),
# which also gives the processor time spent by then and the shared libraries loaded. Medians of
# RUNS starts, after one start that is not counted (it fills the file cache):
#
#   - headless (NEBRIX_BACKEND=headless, the script "quit");
#   - under X on a display never seen before: each start on a new Xvfb of a display number not
#     used before (after one start there that is not counted, as a running desktop has had its
#     clients), with a cache folder of its own that is empty (no OpenGL answer known); in a
#     window (NEBRIX_FULLSCREEN=0: twice the screen's size on Xvfb's 1920 by 1080), then full
#     screen as scripts/run.sh starts it. Xvfb runs on the other cores. Xvfb has no window
#     manager: a full-screen start waits there 100 ms in SDL for one to answer (a desktop's
#     answers at once), which the window's start shows without.
#
# Usage: bash scripts/startup-time.sh [RUNS] [CORE]      (11 starts on core 2 unless given)
# Xvfb is needed for the second part (apt-get install xvfb); without it only the first is made.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-11}
core=${2:-2}
build=${NEBRIX_BUILD:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DNEBRIX_TESTS=OFF >/dev/null
cmake --build "$build" -j 8 --target nebrix nebrix_glprobe >/dev/null
program="$(cd "$build/programs/nebrix" && pwd)/nebrix"
work=$(mktemp -d /tmp/nebrix-startup-XXXXXX)
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
printf 'quit\n' > "$work/quit.txt"
mkdir -p "$work/machine"
others=$(awk -v c="$core" 'BEGIN { n = 0 } /^processor/ { if ($3 != c) { printf "%s%s", (n++ ? "," : ""), $3 } }' /proc/cpuinfo)

# One start: the program runs with the environment given, pinned, until it has reported its
# first frame (a headless run ends by itself; a run on a display is ended then). Prints
# "milliseconds cpu-milliseconds libraries".
start_once() {
  local report="$work/report" started="$work/started"
  rm -f "$report" "$started"
  (
    taskset -cp "$core" "$BASHPID" >/dev/null
    export NEBRIX_FIRST_FRAME="$report" NEBRIX_MACHINE="$work/machine"
    for setting in "$@"; do export "$setting"; done
    echo "${EPOCHREALTIME/./}" > "$started"
    exec "$program" >/dev/null 2>&1
  ) &
  local pid=$!
  for _ in $(seq 1 500); do
    [ -s "$report" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ ! -s "$report" ]; then
    echo "nebrix presented no frame ($*)" >&2
    exit 1
  fi
  local line at cpu libraries
  line=$(head -n 1 "$report")
  at=$(sed -E 's/.*realtime_us=([0-9]+).*/\1/' <<<"$line")
  cpu=$(sed -E 's/.*cpu_us=([0-9]+).*/\1/' <<<"$line")
  libraries=$(sed -E 's/.*libraries=([0-9]+).*/\1/' <<<"$line")
  awk -v a="$at" -v s="$(cat "$started")" -v c="$cpu" -v l="$libraries" \
    'BEGIN { printf "%.1f %.1f %d\n", (a - s) / 1000, c / 1000, l }'
}

# The median of a column of numbers on stdin.
median() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m }'; }

report() {
  local name=$1 file=$2
  printf '%s: first frame %s ms (median of %d; %s to %s), processor %s ms, %s shared libraries\n' "$name" \
    "$(cut -d' ' -f1 "$file" | median)" "$(wc -l < "$file")" "$(cut -d' ' -f1 "$file" | sort -n | head -n1)" \
    "$(cut -d' ' -f1 "$file" | sort -n | tail -n1)" "$(cut -d' ' -f2 "$file" | median)" "$(cut -d' ' -f3 "$file" | median)"
}

echo "nebrix ($program), pinned to core $core; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
headless=(NEBRIX_BACKEND=headless NEBRIX_SCRIPT="$work/quit.txt")
start_once "${headless[@]}" >/dev/null
for _ in $(seq 1 "$runs"); do start_once "${headless[@]}"; done > "$work/headless.txt"
report "headless" "$work/headless.txt"

if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed: no start under X measured (apt-get install xvfb)."
  exit 0
fi
# A display number no X server uses now, and none of this script's starts used before.
number=$((200 + RANDOM % 20000))
x_start() {
  local fullscreen=$1
  while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
  taskset -c "$others" Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 500); do
    [ -e "/tmp/.X11-unix/X$number" ] && break
    sleep 0.01
  done
  # A server that has just started does much of its own start for its first clients: one
  # start of the program that is not counted, with a cache folder thrown away, takes that, so
  # that the start measured is the program's on a running display it has never seen (its own
  # cache folder is empty).
  mkdir -p "$work/warm-$number" "$work/cache-$number"
  start_once DISPLAY=":$number" XDG_CACHE_HOME="$work/warm-$number" NEBRIX_FULLSCREEN="$fullscreen" >/dev/null
  start_once DISPLAY=":$number" XDG_CACHE_HOME="$work/cache-$number" NEBRIX_FULLSCREEN="$fullscreen"
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
  number=$((number + 1))
}
x_start 0 >/dev/null
for _ in $(seq 1 "$runs"); do x_start 0; done > "$work/x-window.txt"
report "under X, a new display each start, in a window" "$work/x-window.txt"
for _ in $(seq 1 "$runs"); do x_start 1; done > "$work/x-full.txt"
report "under X, a new display each start, full screen" "$work/x-full.txt"
