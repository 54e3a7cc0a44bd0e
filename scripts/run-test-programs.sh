#!/usr/bin/env bash
# Runs every test program of a build once, whole, as one process (CTest runs each case in a
# process of its own): a test that leaves state behind for the ones after it fails here. The
# programs run side by side, each in the folder CTest runs its cases in; the output of a program
# that fails ends up on the screen. Exits non-zero when any program fails.
#   bash scripts/run-test-programs.sh [build-folder] [jobs]
set -uo pipefail
build=${1:-build-test}
jobs=${2:-$(nproc)}
list="$build/test-programs.txt"
if [ ! -f "$list" ]; then
  echo "no $list: configure and build the tests first" >&2
  exit 2
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export NEBRIX_BACKEND=headless ASAN_OPTIONS=detect_leaks=1

run_one() {
  local folder=$1 program=$2
  local log="$logs/$(basename "$program").log"
  if (cd "$folder" && timeout 1200 "$program") >"$log" 2>&1; then
    echo "passed as one process: $(basename "$program")"
  else
    echo "FAILED as one process: $(basename "$program")"
    echo "$log" >>"$logs/failed"
  fi
}

running=0
while IFS=$'\t' read -r folder program; do
  [ -n "$program" ] || continue
  run_one "$folder" "$program" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done <"$list"
wait
if [ -s "$logs/failed" ]; then
  while IFS= read -r log; do
    echo "---- the end of $(basename "$log" .log), run as one process:"
    tail -n 60 "$log"
  done <"$logs/failed"
  echo "Test programs that fail when run as one process:"
  while IFS= read -r log; do echo "  $(basename "$log" .log)"; done <"$logs/failed"
  exit 1
fi
