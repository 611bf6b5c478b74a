#!/usr/bin/env bash
# The link windows as a new player meets them, in a real X session with a
# window manager and a tray that takes a strip of the screen: the forum and
# recharge buttons open their pages in windows whose frames lie inside the
# work area, apart from each other; F5 in a link window loads its page again;
# the launcher's close button still ends the client with status 0.
#   popups.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession --tray)
set -eEuo pipefail
client=$1 demo=$2 port=$3

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
begin_scenario e2e_popups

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

echo "screen ${screen_w}x$screen_h, work area $work_x $work_y $work_w $work_h"
start_client_with_lobby "$shots-client.log"
lobby_drawn

# The forum button: 130x60 at (915,104) in the launcher; recharge at (500,104).
forum_page='GET /forumdisplay.php?fid=91'
click_at $((lx + 915 + 65)) $((ly + 104 + 30))
forum_fetched() { [ "$(count "$forum_page")" -ge 1 ]; }
wait_for 30 forum_fetched || fail "the forum button opened nothing: $(requests)"
wait_for 30 find_window '论坛' || fail "no window with the forum page appeared"
forum=$found
wait_for "$e2e_deadline" framed "$forum" || fail "the window manager did not frame the forum window"
# The window manager places a window as it frames it; a client may move it after.
frame_inside() { inside_work_area "$(frame "$1")"; }
wait_for "$e2e_deadline" frame_inside "$forum" \
    || fail "the forum window's frame '$(frame "$forum")' is not inside the work area '$work_x $work_y $work_w $work_h'"
forum_frame=$(frame "$forum")
shot 1-forum
pass "the forum window's frame ($forum_frame) lies inside the work area"

activate "$launcher"
click_at $((lx + 500 + 65)) $((ly + 104 + 30))
recharge_fetched() { [ "$(count 'GET /?game_id=15')" -ge 1 ]; }
wait_for 30 recharge_fetched || fail "the recharge button opened nothing: $(requests)"
wait_for 30 find_window '充值' || fail "no window with the recharge page appeared"
recharge=$found
wait_for "$e2e_deadline" framed "$recharge" || fail "the window manager did not frame the recharge window"
wait_for "$e2e_deadline" frame_inside "$recharge" \
    || fail "the recharge window's frame '$(frame "$recharge")' is not inside the work area"
read -r fx fy _ _ <<<"$forum_frame"
apart() { local rx ry; read -r rx ry _ _ < <(frame "$recharge"); [ "$((rx - fx))" -ge 16 ] && [ "$((ry - fy))" -ge 16 ]; }
wait_for "$e2e_deadline" apart || fail "the recharge window ($(frame "$recharge")) covers the forum window ($forum_frame)"
recharge_frame=$(frame "$recharge")
shot 2-recharge
pass "the recharge window ($recharge_frame) opens inside the work area, below and right of the forum's"

# F5 in the forum window is the forum window's own.
[ "$(count "$forum_page")" = 1 ] || fail "the forum page was fetched $(count "$forum_page") times before F5"
activate "$forum"
xdotool key F5
forum_again() { [ "$(count "$forum_page")" -ge 2 ]; }
wait_for "$e2e_deadline" forum_again || fail "F5 in the forum window did not load the forum page again: $(requests)"
[ "$(count 'GET /?game_id=15')" = 1 ] || fail "F5 in the forum window reloaded the recharge page too"
pass "F5 in the forum window loads its page again"

# With link windows open, the launcher's close button still ends the client.
activate "$launcher"
click_at $((lx + 1050 + 18)) $((ly + 60 + 18))
client_ended_with_success "a click on the launcher's close button"
pass "the launcher's close button ends the client with status 0, link windows open"
