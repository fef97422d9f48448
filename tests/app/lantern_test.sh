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
    # Working values beside the configured fields, class-wide values, layers by name.
    run --scene LoadingScene --frames 30 --dump "$work/l.json" >/dev/null
    python3 - "$work/l.json" <<'PY' || die "the dump lacks working or class-wide values"
import json, sys
dump = json.load(open(sys.argv[1]))
comps = {c["type"]: (o, c) for o in dump["objects"] for c in o["components"]}
assert comps["LoadingScene"][1]["state"] == {"barFilled": False}, comps["LoadingScene"][1]
assert "a" in comps["ScreenFader"][1]["state"], comps["ScreenFader"][1]
assert comps["Text"][1]["fields"]["text"] == "Loading: 30%", comps["Text"][1]
assert dump["classWide"]["LoadingScene"] == {"SceneNumber": 0, "AdCount": 0}, dump["classWide"]
assert dump["classWide"]["LevelSelection"] == {"firstPlay": True}, dump["classWide"]
assert all(isinstance(o["layer"], str) for o in dump["objects"])
PY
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
    # The notice goes to standard error; standard output is the one summary line.
    SDL_VIDEODRIVER=offscreen "$lantern" --data-dir "$work/data" --frames 1 >"$work/out" 2>"$work/err"
    grep -q "running headless" "$work/err" || die "a run without --headless does not say it runs headless"
    [[ $(wc -l <"$work/out") -eq 1 ]] && grep -q "^lantern: ran 1.MainScene for 1 frame" "$work/out" ||
        die "standard output is not the one summary line: $(cat "$work/out")"
    # Without a length the run shows what it drew, in the player's own folder.
    SDL_VIDEODRIVER=offscreen XDG_RUNTIME_DIR= SDL_AUDIODRIVER=dummy "$lantern" --data-dir "$work/data" --dt 0.5 \
        >"$work/out" 2>"$work/err"
    [[ -f $work/data/lantern-screenshot.png ]] || die "no screenshot in the data folder: $(cat "$work/out")"
    grep -qF "screenshot in $work/data/lantern-screenshot.png" "$work/out" || die "not said where: $(cat "$work/out")"
    mkdir -p "$work/runtime"
    SDL_VIDEODRIVER=offscreen XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy "$lantern" --data-dir "$work/data" \
        --dt 0.5 >/dev/null 2>&1
    [[ -f $work/runtime/lantern-screenshot.png ]] || die "no screenshot in \$XDG_RUNTIME_DIR"
    ;;
screenshot)
    run --frames 2 --screenshot "$work/shot.png" >/dev/null
    [[ -s $work/shot.png ]] || die "no picture from --screenshot"
    # A path that cannot be written is refused before the run, not after it.
    expect_failure "--screenshot: no folder $work/none" --frames 2 --screenshot "$work/none/shot.png"
    expect_failure "does not end in .png" --frames 2 --screenshot "$work/shot.txt"
    mkdir -p "$work/folder.png"
    expect_failure "is not a plain file" --frames 2 --screenshot "$work/folder.png"
    [[ ! -e $work/none ]] || die "the failed run made a folder"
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
readme)
    # The README's examples run as written: its script on the scene it names,
    # each ./play line (headless, a few frames unless it gives a length), and
    # every option its table names is one --help describes.
    readme=$here/../../README.md
    awk '/^### Scripts/ { on = 1 } on && /^```$/ { if (inside) exit; inside = 1; next } inside' "$readme" \
        >"$work/kitchen.txt"
    grep -q '^tap ' "$work/kitchen.txt" || die "no example script in the README"
    run --scene Kitchen --script "$work/kitchen.txt" --dump "$work/k.json" >/dev/null ||
        die "the README's script does not play in the kitchen"
    grep -A1 '"kind": "scene.load"' "$work/k.json" | grep -qF '"text": "LivingRoom"' ||
        die "the README's script does not end in the house"
    grep -o '^\./play --[^#]*' "$readme" >"$work/plays"
    [[ $(wc -l <"$work/plays") -ge 10 ]] || die "the README's ./play lines not found"
    while read -r -a words; do
        args=("${words[@]:1}")
        [[ " ${args[*]} " == *" --seconds "* ]] || args+=(--frames 3)
        (cd "$work" && run "${args[@]}" >/dev/null) || die "README: ${words[*]}"
    done <"$work/plays"
    [[ -s $work/playground.png ]] || die "README: the screenshot example wrote no picture"
    "$lantern" --help >"$work/help"
    for option in $(sed -n '/^| option | meaning |/,/^$/p' "$readme" | grep -o '^| `--[a-z-]*' | tr -d '|` '); do
        grep -q -- "^  $option" "$work/help" || die "the README's $option is not in --help"
    done
    ;;
two_fingers)
    # Scripts with a second finger: in the living room only the first touch
    # moves a prop.
    ball() {
        python3 -c 'import json, sys
print(*[o["position"][:2] for o in json.load(open(sys.argv[1]))["objects"] if o["name"] == "Ball"])' "$1"
    }
    rm -rf "$work/data"
    run --scene LivingRoom --script "$here/scripts/two_fingers_first_drags.txt" --dump "$work/a.json" >/dev/null
    [[ $(ball "$work/a.json") == "[-1, -4]" ]] || die "the ball did not follow the first finger: $(ball "$work/a.json")"
    rm -rf "$work/data"
    run --scene LivingRoom --script "$here/scripts/two_fingers_second_ignored.txt" --dump "$work/b.json" >/dev/null
    [[ $(ball "$work/b.json") == "[0.4, -4.3]" ]] || die "the second finger moved the ball: $(ball "$work/b.json")"
    ;;
online)
    # --online and --web-fixtures: the house ad from the menu to the rocket
    # station's dialog, its failures, and the robot factory's rating popup.
    fx=$work/fx/zobra-ads/api
    mkdir -p "$fx" "$work/empty"
    run --scene RocketStation --frames 1 --screenshot "$work/ad.png" >/dev/null
    cp "$work/ad.png" "$fx/getAdImg"
    printf 'https://store.example/store/apps/details?id=com.example.other' >"$fx/getAdPs"
    printf 'true' >"$fx/getAdStatus"
    printf 'wait 1.5\ntap Play\nwait 10\ntap "Town/Rocket Station"\nwait 2\nclick "Canvas/Dialog Anchor/Dialog/Install"\nwait 0.5\n' \
        >"$work/rocket.txt"
    events() { grep -A1 "\"kind\": \"$2\"" "$1" | grep '"text"' | sed 's/.*"text": "\(.*\)"/\1/'; }
    rocket() {
        rm -rf "$work/data"
        run --script "$work/rocket.txt" "$@" >/dev/null
    }
    rocket --online --web-fixtures "$work/fx" --dump "$work/a.json"
    events "$work/a.json" analytics | grep -qx 'design Image is Loaded:Image is Loaded:1' || die "no picture loaded"
    events "$work/a.json" analytics | grep -qx 'design The People Who see Ad:Dialog Appearance:1' ||
        die "the house ad dialog did not show"
    events "$work/a.json" url.open | grep -qx 'https://store.example/store/apps/details?id=com.example.other' ||
        die "install did not open the promoted link"
    grep -qF '"texture": "1200x800"' "$work/a.json" || die "the picture is not the fixture's"
    rocket --online --web-fixtures "$work/fx" --dump "$work/b.json"
    cmp "$work/a.json" "$work/b.json" || die "two online runs differ"
    # Without fixtures every request fails like a network error; the video is offered instead.
    rocket --online --web-fixtures "$work/empty" --dump "$work/c.json"
    for what in picture link status; do
        events "$work/c.json" log | grep -q "^house ad: $what request failed: no fixture for /zobra-ads/api/" ||
            die "no failed $what request"
    done
    events "$work/c.json" analytics | grep -q 'Dialog Appearance' && die "a dialog without a house ad"
    events "$work/c.json" ad | grep -qx 'engine.show video' || die "no video instead of the house ad"
    # A picture that is no picture is refused; the dialog is not shown.
    printf 'not a picture' >"$fx/getAdImg"
    rocket --online --web-fixtures "$work/fx" --dump "$work/d.json"
    events "$work/d.json" log | grep -q '^house ad: picture refused' || die "a bad picture was not refused"
    events "$work/d.json" analytics | grep -q 'Dialog Appearance' && die "a dialog without a picture"
    # Offline (the default) nothing is asked, fixtures or not.
    rocket --web-fixtures "$work/fx" --dump "$work/e.json"
    grep -q 'house ad\|Image is Loaded' "$work/e.json" && die "an offline run asked the network"
    # The rating popup shows only online; rating opens the store and is remembered.
    printf 'wait 1\ntap "Rate Popup/Rate"\nwait 0.5\n' >"$work/rate.txt"
    rm -rf "$work/data"
    run --scene RobotFactory --script "$work/rate.txt" --online --dump "$work/r.json" >/dev/null
    events "$work/r.json" url.open | grep -qx 'market://details?id=com.lanternlane.pretendplay' ||
        die "rating online did not open the store"
    run --scene RobotFactory --script "$work/rate.txt" --online --dump "$work/r2.json" >/dev/null
    events "$work/r2.json" url.open | grep -q . && die "the popup came back after rating"
    rm -rf "$work/data"
    run --scene RobotFactory --script "$work/rate.txt" --dump "$work/r3.json" >/dev/null
    events "$work/r3.json" url.open | grep -q . && die "the popup showed offline"
    expect_failure '--web-fixtures: no folder' --web-fixtures "$work/none"
    ;;
help)
    # --help describes every option and lists the scenes with their numbers.
    run --help >"$work/out"
    for option in --headless --scene --script --seconds --frames --dt --dump --screenshot --data-dir --content \
        --verbose --online --web-fixtures; do
        grep -q -- "^  $option" "$work/out" || die "--help does not describe $option"
    done
    grep -qx "  0: 1.MainScene" "$work/out" && grep -qx "  9: RocketStation" "$work/out" &&
        grep -qx "  15: Garden" "$work/out" || die "--help does not list the scenes: $(cat "$work/out")"
    ;;
bad_scenes)
    expect_failure 'no scene number 16' --scene 16
    # A name that is no scene lists those there are, and the one meant when
    # only its case was wrong.
    expect_failure 'no scene "Nowhere"; scenes: "1.MainScene", "LoadingSplash", "2.SelectionScene"' --scene Nowhere
    grep -qF '"Garden"' "$work/err" || die "not every scene listed: $(cat "$work/err")"
    grep -q 'did you mean' "$work/err" && die "a suggestion for a name like no scene"
    expect_failure 'no scene "kitchen" (did you mean "Kitchen"?); scenes: ' --scene kitchen
    mkdir -p "$work/content/scenes"
    echo '{"scenes": ["Broken"]}' >"$work/content/build.json"
    echo '{"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]}' \
        >"$work/content/scenes/Broken.json"
    expect_failure 'NoSuchType' --content "$work/content"
    ;;
bad_scripts)
    expect_failure 'bad_line.txt: line 3: expected "move X Y [SECONDS]"' --script "$here/scripts/bad_line.txt"
    expect_failure 'ghost.txt: line 2: no object named "Ghost"' --script "$here/scripts/ghost.txt"
    # An endless device, a pipe nobody writes to and a file past the cap are
    # refused at once, never read without end nor waited on.
    expect_failure 'cannot read script /dev/zero: is not a regular file' --script /dev/zero
    mkfifo "$work/pipe.txt"
    expect_failure 'pipe.txt: is not a regular file' --script "$work/pipe.txt"
    head -c 1048577 /dev/zero | tr '\0' '\n' >"$work/long.txt"
    expect_failure 'long.txt: is larger than 1 MiB' --script "$work/long.txt"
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
