#!/usr/bin/env bash
# The module check passes on the tree as it is and fails, naming the rule, on
# a copy with one bad include planted: check_architecture_test.sh ROOT
set -euo pipefail
root=$1
check="$root/tools/check-architecture.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
die() { echo "FAIL: $*" >&2; exit 1; }

python3 "$check" --root "$root" >"$work/out" || die "the tree itself breaks the rules: $(cat "$work/out")"

# plant FILE LINE EXPECTED: a fresh copy with LINE put at the top of FILE must
# fail with EXPECTED in the report.
plant() {
    local file=$1 line=$2 expected=$3 copy="$work/tree"
    rm -rf "$copy"
    mkdir -p "$copy"
    (cd "$root" && tar -cf - src tools) | tar -xf - -C "$copy"
    printf '%s\n' "$line" | cat - "$copy/$file" >"$copy/$file.new"
    mv "$copy/$file.new" "$copy/$file"
    local rc=0
    python3 "$check" --root "$copy" >"$work/out" || rc=$?
    [[ $rc -eq 1 ]] || die "planting '$line' in $file: exit $rc, not 1"
    grep -qF -- "$expected" "$work/out" || die "planting '$line' in $file: no \"$expected\" in: $(cat "$work/out")"
}

plant src/platform/input/input.cpp '#include "platform/ui/ui.h"' \
    'module engine_input (src/platform/input) may not include engine_ui'
plant src/core/item_mover.cpp '#include "platform/backend/sdl/screenshot.h"' \
    'module lantern_core (src/core) may not include lantern_sdl'
plant src/core/interactable.cpp '#include "platform/scene/internal/lifecycle.h"' \
    'a header internal to the engine'
plant src/characters/camera_controller.cpp '#include <SDL.h>' 'SDL may only be included in'
plant src/core/item_mover.cpp '#include <box2d/box2d.h>' 'Box2D may only be included in'
plant src/services/load_image.cpp '#include <httplib.h>' 'an HTTP library'
plant src/platform/scene/layers.h '#include <nlohmann/json.hpp>' 'nlohmann-json may only be included'
plant src/platform/render/camera.h '#include "platform/io/scene_manager.h"' \
    'module engine_render (src/platform/render) may not include engine_io'
echo "check-architecture: passes as it is, fails on each planted include"
