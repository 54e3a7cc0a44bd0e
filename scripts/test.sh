#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan, and runs every
# test headless. Exits non-zero when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${NEBRIX_TEST_BUILD:-build-test}
jobs=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DNEBRIX_SANITIZE=ON -DNEBRIX_WERROR=ON \
      -DNEBRIX_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$jobs"
export NEBRIX_BACKEND=headless
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300
# Each test program once more, whole, as one process: no test may leave state behind.
bash scripts/run-test-programs.sh "$build" "$jobs"
