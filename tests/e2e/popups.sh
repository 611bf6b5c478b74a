#!/usr/bin/env bash
# The link windows as a new player meets them, in a real X session with a
# window manager and a tray that takes a strip of the screen: the forum and
# recharge buttons open their pages in windows whose frames lie inside the
# work area, apart from each other; F5 in a link window loads its page again;
# the launcher's close button still ends the client with status 0.
#   popups.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession --tray)
# Screenshots and the client's log are left in the current folder.
set -eEuo pipefail
client=$1 demo=$2 port=$3
shots=e2e_popups
rm -f "$shots"-*.png "$shots"-*.log

client_pid='' demo_pid=''
cleanup() {
    # The client runs in a session of its own, so its engine helpers go too.
    if [ -n "$client_pid" ]; then
        kill -TERM -- "-$client_pid" 2>/dev/null || true
        for _ in $(seq 50); do pgrep -g "$client_pid" >/dev/null || break; sleep 0.1; done
        kill -KILL -- "-$client_pid" 2>/dev/null || true
    fi
    if [ -n "$demo_pid" ]; then
        kill "$demo_pid" 2>/dev/null || true
        wait "$demo_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP # so that the cleanup runs when the test is stopped

shot() { import -window root "$shots-$1.png" 2>/dev/null || true; }

fail() {
    trap - ERR
    echo "FAIL: $*"
    shot failure
    echo "screenshots: $PWD/$shots-*.png"
    if [ -s "$shots-client.log" ]; then
        echo "--- client log"
        cat "$shots-client.log"
    fi
    exit 1
}
pass() { echo "PASS: $*"; }
trap '[ "$BASHPID" != $$ ] || fail "line $LINENO: \"$BASH_COMMAND\" failed"' ERR

wait_for() { # seconds, command...
    local limit=$1
    shift
    for _ in $(seq $((limit * 10))); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

requests() {
    # What the browser fetched so far, from the operator's counters.
    exec 5<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET /_demo/requests HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&5
    sed -n '/^{/p' <&5
    exec 5>&-
}
count() { # request → how often the operator saw exactly it
    requests | grep -o "\"$1\":[0-9]*" | awk -F: '{n += $NF} END {print n + 0}'
}

geometry() { # window → "x y width height" of its client area on the screen
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                            /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}
extents() { # window → "left right top bottom" of the window manager's frame
    xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p'
}
frame() { # window → "x y width height" of its frame
    local x y w h l r t b
    read -r x y w h < <(geometry "$1")
    read -r l r t b < <(extents "$1")
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
framed() { [ -n "$(extents "$1")" ]; }
inside_work_area() { # "x y width height"
    local x y w h
    read -r x y w h <<<"$1"
    [ "$x" -ge "$work_x" ] && [ "$y" -ge "$work_y" ] \
        && [ "$((x + w))" -le "$((work_x + work_w))" ] && [ "$((y + h))" -le "$((work_y + work_h))" ]
}
# Sets `found`. A search fails outright when a window goes away under it.
find_window() { found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$found" ]; }

click_at() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool click 1
}

# The work area: the tray must have declared its strip first.
read -r screen_w screen_h < <(xwininfo -root | awk '/^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w, h}')
work_area() { xprop -root _NET_WORKAREA | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p'; }
strip_declared() { read -r _ _ w h < <(work_area) && [ "$((w * h))" -lt "$((screen_w * screen_h))" ]; }
wait_for 15 strip_declared \
    || fail "work area '$(work_area)' is the whole ${screen_w}x$screen_h screen: the tray declared no strip"
read -r work_x work_y work_w work_h < <(work_area)
echo "screen ${screen_w}x$screen_h, work area $work_x $work_y $work_w $work_h"

"$demo" --port "$port" --quiet >"$shots-operator.log" 2>&1 &
demo_pid=$!
operator_up() { kill -0 "$demo_pid" && grep -q 'listening on' "$shots-operator.log"; }
wait_for 10 operator_up || fail "the demo operator did not start on port $port: $(cat "$shots-operator.log")"
counts=$(requests)
[ "$counts" = '{}' ] || fail "the operator on port $port has counts already ($counts): not the one just started"

setsid "$client" >"$shots-client.log" 2>&1 &
client_pid=$!

wait_for 30 find_window '^Quelvard1\.0$' || fail "the launcher window did not appear"
launcher=$found
lobby_fetched() { [ "$(count 'GET /wd/')" -ge 1 ]; }
wait_for 30 lobby_fetched || fail "the lobby was not fetched: $(requests)"
sleep 2 # let the lobby paint
read -r lx ly _ _ < <(geometry "$launcher")

# The forum button: 130x60 at (915,104) in the launcher; recharge at (500,104).
forum_page='GET /forumdisplay.php?fid=91'
click_at $((lx + 915 + 65)) $((ly + 104 + 30))
forum_fetched() { [ "$(count "$forum_page")" -ge 1 ]; }
wait_for 30 forum_fetched || fail "the forum button opened nothing: $(requests)"
wait_for 30 find_window '论坛' || fail "no window with the forum page appeared"
forum=$found
wait_for 10 framed "$forum" || fail "the window manager did not frame the forum window"
sleep 1 # let the window manager settle
forum_frame=$(frame "$forum")
shot 1-forum
inside_work_area "$forum_frame" \
    || fail "the forum window's frame '$forum_frame' is not inside the work area '$work_x $work_y $work_w $work_h'"
pass "the forum window's frame ($forum_frame) lies inside the work area"

xdotool windowactivate --sync "$launcher"
sleep 0.5
click_at $((lx + 500 + 65)) $((ly + 104 + 30))
recharge_fetched() { [ "$(count 'GET /?game_id=15')" -ge 1 ]; }
wait_for 30 recharge_fetched || fail "the recharge button opened nothing: $(requests)"
wait_for 30 find_window '充值' || fail "no window with the recharge page appeared"
recharge=$found
wait_for 10 framed "$recharge" || fail "the window manager did not frame the recharge window"
sleep 1
recharge_frame=$(frame "$recharge")
shot 2-recharge
inside_work_area "$recharge_frame" \
    || fail "the recharge window's frame '$recharge_frame' is not inside the work area"
read -r fx fy _ _ <<<"$forum_frame"
read -r rx ry _ _ <<<"$recharge_frame"
[ "$((rx - fx))" -ge 16 ] && [ "$((ry - fy))" -ge 16 ] \
    || fail "the recharge window ($recharge_frame) covers the forum window ($forum_frame)"
pass "the recharge window ($recharge_frame) opens inside the work area, below and right of the forum's"

# F5 in the forum window is the forum window's own.
[ "$(count "$forum_page")" = 1 ] || fail "the forum page was fetched $(count "$forum_page") times before F5"
xdotool windowactivate --sync "$forum"
sleep 0.5
xdotool key F5
forum_again() { [ "$(count "$forum_page")" -ge 2 ]; }
wait_for 15 forum_again || fail "F5 in the forum window did not load the forum page again: $(requests)"
[ "$(count 'GET /?game_id=15')" = 1 ] || fail "F5 in the forum window reloaded the recharge page too"
pass "F5 in the forum window loads its page again"

# With link windows open, the launcher's close button still ends the client.
xdotool windowactivate --sync "$launcher"
sleep 0.5
click_at $((lx + 1050 + 18)) $((ly + 60 + 18))
ended() { ! kill -0 "$client_pid"; }
wait_for 15 ended || fail "the client still runs after a click on the launcher's close button"
status=0
wait "$client_pid" || status=$?
[ "$status" = 0 ] || fail "the client ended with status $status after the launcher's close button"
pass "the launcher's close button ends the client with status 0, link windows open"
helpers_gone() { ! pgrep -g "$client_pid"; }
wait_for 10 helpers_gone || fail "processes of the client still run after it ended: $(pgrep -a -g "$client_pid")"
client_pid=''
