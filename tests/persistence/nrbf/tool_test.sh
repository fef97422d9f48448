#!/bin/bash
# lantern-save end to end: JSON -> file -> JSON -> file is bit-exact, damaged input
# and bad JSON give a non-zero exit with one line on standard error.
set -u
tool=$1 sample=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" write "$sample" "$dir/a.dat" || fail "write sample"
"$tool" check "$dir/a.dat" >/dev/null || fail "check of a fresh file"
"$tool" dump "$dir/a.dat" >"$dir/a.json" || fail "dump"
"$tool" write "$dir/a.json" "$dir/b.dat" || fail "write dumped JSON"
cmp -s "$dir/a.dat" "$dir/b.dat" || fail "dump and write changed the file"
"$tool" dump "$dir/b.dat" | cmp -s - "$dir/a.json" || fail "second dump differs"
grep -q '"NaN:0x7fc00001"' "$dir/a.json" || fail "NaN payload lost"
grep -q '0.1,' "$dir/a.json" || fail "floats not printed shortest"

expect_error() {  # expect_error WHAT ARGS...: non-zero exit, exactly one line on stderr
    local what=$1; shift
    "$tool" "$@" >/dev/null 2>"$dir/err" && fail "$what: exit 0"
    [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$what: not one line: $(cat "$dir/err")"
}
head -c 200 "$dir/a.dat" >"$dir/short.dat"
expect_error "truncated file" check "$dir/short.dat"
grep -q "at byte" "$dir/err" || fail "no byte offset: $(cat "$dir/err")"
expect_error "dump of truncated file" dump "$dir/short.dat"
expect_error "missing file" check "$dir/none.dat"
sed 's/"CameraX"/"CameraY"/' "$sample" >"$dir/bad.json"
expect_error "unknown key" write "$dir/bad.json" "$dir/c.dat"
[ -e "$dir/c.dat" ] && fail "bad JSON wrote a file"
echo '{"arrayOfStructure": [' >"$dir/broken.json"
expect_error "broken JSON" write "$dir/broken.json" "$dir/c.dat"
expect_error "JSON from a device" write /dev/zero "$dir/c.dat"
mkfifo "$dir/pipe.json"
expect_error "JSON from a pipe" write "$dir/pipe.json" "$dir/c.dat"
"$tool" frobnicate 2>/dev/null; [ $? -eq 2 ] || fail "usage exit code"
echo "1 passed, 0 failed"
