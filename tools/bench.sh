#!/usr/bin/env bash
# Builds the release preset and runs every benchmark; extra arguments go to
# each one (e.g. --benchmark_filter=Frame, or --benchmark_min_time=0.01 for
# one quick pass as CI does). Fails when a benchmark fails or reports an
# error (a broken premise is not a figure).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/ensure-packages.sh test
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
failed=()
for bench in build/release/bench/bench_*; do
    [[ -x $bench ]] || continue
    name=$(basename "$bench")
    echo "== $name"
    if ! "$bench" "$@" 2>&1 | tee "build/release/$name.out"; then
        failed+=("$name")
    elif grep -q "ERROR OCCURRED" "build/release/$name.out"; then
        failed+=("$name")
    fi
done
if ((${#failed[@]})); then
    echo "bench: failed or reported errors: ${failed[*]}" >&2
    exit 1
fi
