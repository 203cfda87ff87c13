#!/usr/bin/env bash
# The game in a real window on a virtual X display, worked by a real mouse and keyboard: a click on
# the pause toggle, a key, a click in a text field and typing, then the quit button, which must end
# the game with exit code 0. Usage: real_window.sh GAME DATA_DIR
#
# Then a drag that holds the lists tab's list pulled past its end, which asks for more rows.
#
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server can be started here).
set -u
game=$1
data=$2
skip=77

for tool in Xvfb xdotool; do
    if ! command -v "$tool" > /dev/null; then
        echo "SKIPPED: $tool is not installed"
        exit $skip
    fi
done

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
    wait 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    echo "---- the game's output ----"
    cat "$work/game.log" 2> /dev/null
    exit 1
}

# Polls a condition ten times a second for at most SECONDS.
within() {
    local seconds=$1
    shift
    local i
    for ((i = 0; i < seconds * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
logged() { grep -qF "$1" "$work/game.log"; }

# The server picks a free display itself and writes its number once it takes connections.
rm -rf "$data" && mkdir -p "$data"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
if ! within 10 test -s "$work/display"; then
    echo "SKIPPED: Xvfb cannot start here:"
    cat "$work/xvfb.log"
    exit $skip
fi
export DISPLAY=":$(head -n1 "$work/display")"

# The game, with a time-out of its own so that nothing outlives the test.
SDL_VIDEODRIVER=x11 timeout 90 "$game" --data-dir "$data" --scene WidgetLab > "$work/game.log" 2>&1 &
game_pid=$!
window=
find_window() { window=$(xdotool search --onlyvisible --name '^Crosstown$' 2> /dev/null | head -n1) && [ -n "$window" ]; }
within 30 find_window || fail "no game window appeared"
xdotool windowfocus --sync "$window" 2> /dev/null

# Points in the 1280 × 720 window, from its top left. The top bar keeps to the window's top and
# right edges; the name field heads the middle card of the controls tab.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
pause=(1053 42)
name=(634 250)
quit=(1200 42)
lists_tab=(534 122)
list_x=160

# The first frames may still be loading: click until the toggle answers.
pause_once() {
    logged "Widget lab: paused" && return 0
    click "${pause[@]}"
    sleep 0.3
    logged "Widget lab: paused"
}
within 15 pause_once || fail "a click on the pause toggle was not reported"
click "${pause[@]}"
within 10 logged "Widget lab: running" || fail "a second click did not resume the game"

xdotool key space
within 10 logged "Widget lab: key Space" || fail "the space key was not reported"

click "${name[@]}"
xdotool type --delay 100 "ada"
xdotool key Return
within 10 logged "Widget lab: typed ada" || fail "the typed name was not reported"

# Held down, the list is pulled up past its end in steps, and held there until it asks for more.
click "${lists_tab[@]}"
xdotool mousemove --window "$window" "$list_x" 640 mousedown 1
for y in 600 560 520 480 440 400 360 320 280 240; do
    xdotool mousemove --window "$window" "$list_x" "$y"
    sleep 0.05
done
within 10 logged "Widget lab: rows 13"
pulled=$?
xdotool mouseup 1
[ "$pulled" -eq 0 ] || fail "a list held pulled past its end asked for no more rows"

click "${quit[@]}"
within 20 logged "Widget lab: quit" || fail "the quit button was not reported"
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the game ended with exit code $status after quit"
echo "passed: clicks, a drag, keys and typing reached the game, and it quit cleanly"
