#!/usr/bin/env bash
# The town at a glance: gallery.sh OUT_DIR [LANTERN]
#
# Writes one PNG per scene of content/build.json (as a child first finds it),
# one per activity played to its end and one per free-play room as a child
# leaves it (each by its script of tests/app/scripts, up to the script's
# "# out:" line), and OUT_DIR/index.html showing them with their names.
# Pictures come from the software renderer of a headless run (`lantern
# --headless --screenshot`), each run with a fresh data folder, so the same
# tree gives the same bytes. LANTERN defaults to build/debug/app/lantern/lantern.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: gallery.sh OUT_DIR [LANTERN]}
lantern=${2:-$here/build/debug/app/lantern/lantern}
[[ -x $lantern ]] || { echo "gallery: no lantern at $lantern (build it, or name it)" >&2; exit 2; }
scripts=$here/tests/app/scripts
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

entries=()  # "file|caption" in the order shown

# shot FILE CAPTION SCENE (--seconds S | --script FILE)
shot() {
    local file=$1 caption=$2 scene=$3
    shift 3
    rm -rf "$work/data"
    "$lantern" --headless --content "$here/content" --data-dir "$work/data" --scene "$scene" \
        "$@" --screenshot "$out/$file" >/dev/null
    entries+=("$file|$caption")
}

# The part of a script a child plays in the place, up to its "# out:" line.
visit() {
    local name=$1
    sed '/^# out:/,$d' "$scripts/$name" >"$work/$(basename "$name")"
    echo "$work/$(basename "$name")"
}

# Every scene, given the time its opening takes: the curtain of a room, the
# map's first pan across the town.
scenes=$(sed -n '/"scenes"/,/]/p' "$here/content/build.json" | grep -v '"scenes"' |
    grep -o '^ *"[^"]*"' | tr -d ' "')
for scene in $scenes; do
    case $scene in
    1.MainScene) seconds=1 ;;
    LoadingSplash) seconds=1.5 ;;
    2.SelectionScene) seconds=7 ;;
    *) seconds=2 ;;
    esac
    shot "scene-$scene.png" "$scene" "$scene" --seconds "$seconds"
done

# The activities, each at its end.
# The hot dog is shown as the ketchup goes on, before the panel closes.
sed '$d' "$scripts/kitchen_hot_dog.txt" >"$work/hot-dog.txt"
echo "wait 6" >>"$work/hot-dog.txt"
shot "end-Kitchen-hot-dog.png" "Kitchen: the hot dog made" Kitchen --script "$work/hot-dog.txt"
shot "end-Bathroom-tap-repair.png" "Bathroom: the tap mended" Bathroom \
    --script "$(visit bathroom_tap_repair.txt)"
shot "end-DiningRoom-table-laid.png" "DiningRoom: juice drunk, the table laid" DiningRoom \
    --script "$(visit dining_room.txt)"
shot "end-RobotFactory-robots-built.png" "RobotFactory: two robots built" RobotFactory \
    --script "$(visit robot_factory.txt)"
shot "end-DressUp-dressed.png" "DressUp: dressed as a princess" DressUp --script "$(visit places/dressup.txt)"
shot "end-CarShowroom-painted.png" "CarShowroom: the cars painted" CarShowroom \
    --script "$(visit places/showroom.txt)"
shot "end-GroceryStore-basket-and-gift.png" "GroceryStore: the basket filled, a gift wrapped" \
    GroceryStore --script "$(visit places/grocery.txt)"
shot "end-Bedroom-drawing-board.png" "Bedroom: drawings on the board" Bedroom \
    --script "$(visit places/drawing.txt)"
printf 'wait 1.5\ntap "Start Button"\nwait 12.5\n' >"$work/rocket-flight.txt"
shot "end-RocketStation-lift-off.png" "RocketStation: lift-off" RocketStation \
    --script "$work/rocket-flight.txt"

# The free-play rooms as a child leaves them.
shot "played-LivingRoom.png" "LivingRoom: tidied" LivingRoom --script "$(visit rooms/living_room.txt)"
shot "played-Bedroom.png" "Bedroom: played in" Bedroom --script "$(visit rooms/bedroom.txt)"
shot "played-Bathroom.png" "Bathroom: a bath" Bathroom --script "$(visit rooms/bathroom.txt)"
shot "played-Kitchen.png" "Kitchen: played in" Kitchen --script "$(visit rooms/kitchen_full_room.txt)"
shot "played-Garden.png" "Garden: played in" Garden --script "$(visit rooms/garden_full_room.txt)"
shot "played-Playground.png" "Playground: played in" Playground --script "$(visit playroom.txt)"

{
    echo '<!doctype html>'
    echo '<html lang="en"><head><meta charset="utf-8"><title>Lantern Lane: the town</title>'
    echo '<style>body{font-family:sans-serif;background:#f4efe6;margin:1em}'
    echo 'main{display:grid;grid-template-columns:repeat(auto-fill,minmax(360px,1fr));gap:1em}'
    echo 'figure{margin:0;background:#fff;padding:.5em;border-radius:6px}'
    echo 'img{width:100%;height:auto;display:block}figcaption{padding-top:.4em}</style>'
    echo '</head><body><h1>Lantern Lane: the town</h1><main>'
    for entry in "${entries[@]}"; do
        file=${entry%%|*}
        caption=${entry#*|}
        echo "<figure><img src=\"$file\" alt=\"$caption\"><figcaption>$caption</figcaption></figure>"
    done
    echo '</main></body></html>'
} >"$out/index.html"
echo "gallery: ${#entries[@]} pictures and index.html in $out"
