#!/usr/bin/env bash
# The figures of docs/benchmarks.md from one run: a Release build of the benchmark programs,
# each run once pinned to one core, one after the other. The frame of a window twice the
# screen's size needs an X display: it runs on a new Xvfb (on the other cores) when Xvfb is
# installed (apt-get install xvfb), and is left out otherwise.
#
# Usage: bash scripts/benchmarks.sh [CORE] [PROGRAM...]
#   CORE     the core to pin to (2 unless given)
#   PROGRAM  only these benchmark programs (default: all of them)
# Each program's Google Benchmark table goes to stdout; the load average is printed first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/fresh-xvfb.sh
core=${1:-2}
shift || true
build=${NEBRIX_BUILD:-build-bench}
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  programs=(window_frame_benchmark engine3d_frame_benchmark engine3d_span_benchmark mixer_benchmark present_benchmark
            dib_copy_benchmark gdi_benchmark frame_benchmark damage_benchmark sprite_layer_benchmark
            pcx_decode_benchmark elf_lookup_benchmark framework_containers_benchmark drawer_benchmark
            text_box_benchmark)
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DNEBRIX_BENCHMARKS=ON -DNEBRIX_TESTS=OFF >/dev/null
cmake --build "$build" -j 8 --target "${programs[@]}" >/dev/null
others=$(cores_but "$core")
echo "Pinned to core $core; load average: $(cut -d' ' -f1-3 /proc/loadavg); $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
xvfb=""
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true' EXIT
for name in "${programs[@]}"; do
  program=$(find "$build" -type f -name "$name" -perm -u+x | head -n 1)
  if [ -z "$program" ]; then
    echo "$name: not built" >&2
    continue
  fi
  echo "== $name"
  if [ "$name" = window_frame_benchmark ]; then
    if ! command -v Xvfb >/dev/null; then
      echo "(left out: Xvfb is not installed)"
      continue
    fi
    start_fresh_xvfb $((300 + RANDOM % 20000)) "$others"
    DISPLAY=":$number" taskset -c "$core" "$program"
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
    continue
  fi
  NEBRIX_BACKEND=headless taskset -c "$core" "$program"
done
