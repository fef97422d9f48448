#!/usr/bin/env bash
# End-to-end checks of the lantern binary: lantern_test.sh LANTERN CASE
set -euo pipefail
lantern=$1
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { "$lantern" --headless --data-dir "$work/data" "$@"; }
die() { echo "FAIL: $*" >&2; exit 1; }
# active DUMP PATH true|false: the object's own active flag in a dump.
active() { grep -F -A4 "\"path\": \"$2\"," "$1" | grep -qF "\"activeSelf\": $3,"; }

# Runs lantern with the given arguments, expecting a failure with exactly one
# line on stderr that contains $expect.
expect_failure() {
    local expect=$1
    shift
    local rc=0
    run "$@" >"$work/out" 2>"$work/err" || rc=$?
    [[ $rc -ne 0 ]] || die "exit 0 for: $*"
    [[ $(wc -l <"$work/err") -eq 1 ]] || die "not one line on stderr for: $*: $(cat "$work/err")"
    grep -qF -- "$expect" "$work/err" || die "\"$expect\" not in: $(cat "$work/err")"
}

case $case_name in
dump)
    run --frames 10 --dump "$work/out.json" >/dev/null
    grep -qF '"scene": "1.MainScene"' "$work/out.json" || die "the first scene is not the menu"
    grep -qF '"frame": 10,' "$work/out.json" || die "not 10 frames"
    run --scene 0 --seconds 0.5 --dump "$work/b.json" >/dev/null
    grep -qF '"frame": 30,' "$work/b.json" || die "--seconds 0.5 is not 30 frames"
    run --scene Playground --frames 4 --dt 0.25 --dump - >"$work/c.json"
    grep -qF '"time": 1,' "$work/c.json" || die "--dt 0.25 for 4 frames is not 1 s"
    # Nothing but the dump goes to standard output.
    [[ $(head -c1 "$work/c.json") == "{" && $(tail -n1 "$work/c.json") == "}" ]] ||
        die "--dump - mixes other text into the dump"
    cmp <(run --scene 1.MainScene --frames 4 --dt 0.25 --dump -) <(run --frames 4 --dt 0.25 --dump -) ||
        die "--scene 1.MainScene is not scene 0"
    ;;
deterministic)
    # Each run starts from a fresh data folder, as the first visit of a new player.
    run --scene Playground --script "$here/scripts/play.txt" --dump "$work/a.json" >/dev/null
    rm -rf "$work/data"
    run --scene Playground --script "$here/scripts/play.txt" --dump "$work/b.json" >/dev/null
    cmp "$work/a.json" "$work/b.json" || die "two runs of one script differ"
    grep -qF '"frame": 53,' "$work/a.json" || die "the script's length is not 53 frames"
    ;;
not_headless)
    SDL_VIDEODRIVER=offscreen "$lantern" --data-dir "$work/data" --frames 1 | grep -q "running headless" ||
        die "a run without --headless does not say it runs headless"
    ;;
bad_arguments)
    expect_failure 'unknown argument "--fast"' --fast
    expect_failure '--frames wants a whole number' --frames ten
    expect_failure '--frames wants a whole number' --frames -1
    expect_failure '--seconds wants a number' --seconds nan
    expect_failure '--dt wants seconds above 0' --dt 0
    expect_failure 'not both' --frames 1 --seconds 1
    expect_failure '--scene needs a value' --scene
    expect_failure '--headless takes no value' --headless=yes
    expect_failure 'cannot read script' --script "$work/none.txt"
    expect_failure 'content folder' --content "$work/none"
    ;;
bad_scenes)
    expect_failure 'no scene number 16' --scene 16
    expect_failure 'scenes/Nowhere.json' --scene Nowhere
    mkdir -p "$work/content/scenes"
    echo '{"scenes": ["Broken"]}' >"$work/content/build.json"
    echo '{"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]}' \
        >"$work/content/scenes/Broken.json"
    expect_failure 'NoSuchType' --content "$work/content"
    ;;
bad_scripts)
    expect_failure 'bad_line.txt: line 3: expected "move X Y [SECONDS]"' --script "$here/scripts/bad_line.txt"
    expect_failure 'ghost.txt: line 2: no object named "Ghost"' --script "$here/scripts/ghost.txt"
    ;;
town_flow)
    # The walk through the whole town (tests/app/town_flow_test.cpp checks it
    # frame by frame): the binary plays it to the exit popup's yes and quits.
    run --script "$here/scripts/town_flow.txt" --dump "$work/town.json" >"$work/out" ||
        die "the town walk failed"
    grep -qF "the game quit" "$work/out" || die "the walk did not end with the game quitting: $(cat "$work/out")"
    loads=$(grep -A1 '"kind": "scene.load"' "$work/town.json" | grep '"text"' | sed 's/.*"text": "\(.*\)"/\1/' | tr '\n' ' ')
    expected="1.MainScene LoadingSplash 2.SelectionScene LivingRoom Kitchen LivingRoom DiningRoom LivingRoom \
Playground LivingRoom Garden LivingRoom Bathroom Bedroom Bathroom LivingRoom 2.SelectionScene DressUp 2.SelectionScene \
RobotFactory 2.SelectionScene CarShowroom 2.SelectionScene GroceryStore 2.SelectionScene RocketStation \
2.SelectionScene 1.MainScene "
    [[ $loads == "$expected" ]] || die "scenes in this order: $loads"
    for room in LivingRoom Kitchen DiningRoom Playground Garden Bathroom Bedroom GroceryStore; do
        [[ -f $work/data/$room.dat ]] || die "no save file for $room"
    done
    ;;
playroom)
    # The playroom visit runs through the binary too, and ends as it should.
    run --scene Playground --script "$here/scripts/playroom.txt" --dump "$work/p.json" >/dev/null
    grep -qF '"path": "Main Camera/Character Shelf/Point 1/Girl"' "$work/p.json" ||
        die "the girl is not back on the first point of the shelf"
    grep -qF '"path": "Dog/Skeleton/Body/LeftArm_1/LeftArm_3/LeftHand/LeftHold/Cup"' "$work/p.json" ||
        grep -qF '"path": "Dog/Skeleton/Body/RightArm_1/RightArm_3/RightHand/RightHold/Cup"' "$work/p.json" ||
        die "the dog does not hold the cup"
    ;;
bathroom_tap_repair)
    # The tap repair played to its end through the binary: the mended tap shows.
    run --scene Bathroom --script "$here/scripts/bathroom_tap_repair.txt" --dump "$work/b.json" >/dev/null
    active "$work/b.json" "Sink/Mended Tap/Spout" true || die "the mended tap is not shown"
    active "$work/b.json" "Sink/Broken Tap" false || die "the broken tap is still shown"
    active "$work/b.json" "Tap Repair" false || die "the repair panel is still open"
    ;;
kitchen_hot_dog)
    # The hot dog played to its end through the binary: the room is given back.
    run --scene Kitchen --script "$here/scripts/kitchen_hot_dog.txt" --dump "$work/k.json" >/dev/null
    active "$work/k.json" "KitchenRoom/Hot Dog Panel/Ketchup Line" true || die "no ketchup on the hot dog"
    active "$work/k.json" "KitchenRoom/Hot Dog Panel" false || die "the hot dog panel is still open"
    active "$work/k.json" "Shelf Canvas/Shelf Button" true || die "the shelf button is not back"
    ;;
gallery)
    # tools/gallery.sh: a picture of every scene and of every activity's end,
    # the index naming each, and the same bytes run to run.
    repo=$(cd "$here/../.." && pwd)
    bash "$repo/tools/gallery.sh" "$work/g1" "$lantern" >/dev/null
    bash "$repo/tools/gallery.sh" "$work/g2" "$lantern" >/dev/null
    diff -r "$work/g1" "$work/g2" >/dev/null || die "two gallery runs differ"
    scenes=$(sed -n '/"scenes"/,/]/p' "$repo/content/build.json" | grep -v '"scenes"' |
        grep -o '^ *"[^"]*"' | tr -d ' "')
    for scene in $scenes; do
        [[ -s $work/g1/scene-$scene.png ]] || die "no picture of $scene"
        grep -qF "<figcaption>$scene</figcaption>" "$work/g1/index.html" || die "$scene not named"
    done
    [[ $(ls "$work/g1"/end-*.png | wc -l) -ge 9 ]] || die "an activity's end is missing"
    for png in "$work/g1"/*.png; do
        grep -qF "src=\"$(basename "$png")\"" "$work/g1/index.html" || die "$png not shown"
    done
    ;;
monkey)
    # The soak through the binary: the summary, the same run for the same
    # seed, and the monkey's own argument errors.
    run --monkey 5 --events 3000 >"$work/m1" || die "the monkey found a problem: $(cat "$work/m1")"
    rm -rf "$work/data"
    run --monkey 5 --events 3000 >"$work/m2"
    grep -q "^lantern: monkey 5: 3000 events, .* 0 problem lines" "$work/m1" ||
        die "no summary: $(cat "$work/m1")"
    [[ $(grep -o 'digest [0-9a-f]*' "$work/m1") == $(grep -o 'digest [0-9a-f]*' "$work/m2") ]] ||
        die "the same seed played two runs"
    expect_failure "--events goes with --monkey" --events 10
    expect_failure "--monkey wants a whole number" --monkey x
    expect_failure "--monkey runs by itself" --monkey 1 --script "$here/scripts/play.txt"
    ;;
*)
    die "unknown case $case_name"
    ;;
esac
