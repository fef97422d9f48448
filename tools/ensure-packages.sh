#!/usr/bin/env bash
# Installs the Debian packages that are missing: those of tools/packages.txt
# (building and running the game), and with `test` those of
# tools/packages-test.txt too. Does nothing (and needs no network) when all
# are there. Without root it uses sudo; without sudo it says what to run.
set -euo pipefail
here=$(dirname "$0")
lists=("$here/packages.txt")
case ${1:-} in
"") ;;
test) lists+=("$here/packages-test.txt") ;;
*)
    echo "usage: tools/ensure-packages.sh [test]" >&2
    exit 2
    ;;
esac
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "${lists[@]}" | grep -v '^$')
mapfile -t installed < <(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${wanted[@]}" 2>/dev/null |
    awk '$1 == "installed" { print $2 }')
missing=()
for p in "${wanted[@]}"; do
    found=0
    for q in "${installed[@]}"; do
        if [[ $q == "$p" || $q == "$p:"* ]]; then
            found=1
            break
        fi
    done
    ((found)) || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "missing Debian packages: ${missing[*]}" >&2
        echo "this user cannot install them (not root, and no sudo); as root, run:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
