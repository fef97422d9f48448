#!/usr/bin/env bash
# tools/ensure-packages.sh for a user who is not root and has no sudo: it
# installs nothing, fails, and says what to run instead.
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
die() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/tools" "$work/bin"
cp "$root/tools/ensure-packages.sh" "$work/tools/"
printf '# a comment\nno-such-package-for-lantern\n' >"$work/tools/packages.txt"
printf 'no-such-test-package-for-lantern\n' >"$work/tools/packages-test.txt"
# A user id other than root, and a PATH without sudo (nor apt-get).
printf '#!/bin/sh\necho 1000\n' >"$work/bin/id"
for tool in bash sed grep awk dpkg-query dirname; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
chmod +x "$work/bin/id"

rc=0
PATH=$work/bin "$work/tools/ensure-packages.sh" test >"$work/out" 2>"$work/err" || rc=$?
[[ $rc -ne 0 ]] || die "exit 0 without installing anything"
grep -qF "apt-get install -y --no-install-recommends no-such-package-for-lantern no-such-test-package-for-lantern" \
    "$work/err" || die "does not say what to run: $(cat "$work/err")"
grep -q "sudo: command not found" "$work/err" && die "tried sudo anyway"
# Playing asks for the first list only.
PATH=$work/bin "$work/tools/ensure-packages.sh" 2>"$work/err" || true
grep -q "no-such-test-package" "$work/err" && die "the play list includes the test packages"
exit 0
