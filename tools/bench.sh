#!/usr/bin/env bash
# Builds the release preset and runs every benchmark; extra arguments go to
# each one (e.g. --benchmark_filter=Frame).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/ensure-packages.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
for bench in build/release/bench/bench_*; do
    [[ -x $bench ]] || continue
    echo "== $(basename "$bench")"
    "$bench" "$@"
done
