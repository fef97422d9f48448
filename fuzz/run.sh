#!/bin/bash
# Builds the save-file reader's fuzz target with clang and runs it for SECONDS.
# Crash, timeout and out-of-memory inputs are copied to
# tests/persistence/nrbf/regressions/ (so the Regressions test reads them from then
# on) and the script exits 1; it exits 0 when the run ends without finding any.
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
regressions=$root/tests/persistence/nrbf/regressions

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" >/dev/null

corpus=$build/corpus
artifacts=$build/artifacts
rm -rf "$artifacts"
mkdir -p "$corpus" "$artifacts"
"$build/nrbf_seeds" "$corpus"
find "$regressions" -maxdepth 1 -type f ! -name '*.md' -exec cp {} "$corpus/" \;

status=0
"$build/nrbf_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" || status=$?

found=0
for f in "$artifacts"/*; do
    [ -e "$f" ] || continue
    cp "$f" "$regressions/"
    echo "fuzz: new regression input $(basename "$f")"
    found=1
done
if [ "$found" -ne 0 ] || [ "$status" -ne 0 ]; then
    echo "fuzz: failed (exit $status); inputs copied to $regressions"
    exit 1
fi
echo "fuzz: no crash in $seconds s"
