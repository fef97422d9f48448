#!/usr/bin/env bash
# Installs the packages of tools/packages.txt that are missing; does nothing
# (and needs no network) when all are there.
set -euo pipefail
list="$(dirname "$0")/packages.txt"
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$')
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

echo "installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
