#!/usr/bin/env bash
# From lobby to game as a player goes there, in a real X session with a window
# manager and a tray that takes a strip of the screen: log in and pick a server
# in the launcher's lobby with the mouse and keyboard; the launcher goes away,
# the game window comes up centred in the work area at its restored size with
# the chosen server's game page, and its close button ends the client with
# status 0.
#   handoff.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession --tray)
# Screenshots and the client's log are left in the current folder.
set -eEuo pipefail
client=$1 demo=$2 port=$3
desktop='#2266AA'
player=tester
server=2
game_request="GET /game/?server=$server&name=$player"
shots=e2e_handoff
rm -f "$shots"-*.png "$shots"-*.log

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
stop_at_first_failure

map_state() { xwininfo -id "$1" | awk '/Map State:/ {print $NF}'; }
has_geometry() { [ "$(geometry "$1")" = "$2" ]; }
not_viewable() { [ "$(map_state "$1")" != IsViewable ]; }

read_work_area
start_operator "$shots-operator.log"
start_client_with_lobby "$shots-client.log"
lobby_controls "$lx" "$ly" # the second server in the grid is server 2

wait_for 30 golden "$login_x" "$login_y" \
    || fail "no gold login button at $login_x,$login_y in the lobby (seen $(pixel "$login_x" "$login_y"))"
shot 1-lobby
pass "the lobby shows its login form"

click_at "$field_x" "$field_y"
sleep 0.3
xdotool type --delay 50 "$player"
click_at "$login_x" "$login_y"
wait_for 10 not_golden "$login_x" "$login_y" || fail "the login form stayed after clicking its button"
sleep 0.5 # the server list is painted in the frame after; leave it a moment
shot 2-servers
click_at "$server_x" "$server_y"

game_fetched() { [ "$(count "$game_request")" -ge 1 ]; }
wait_for 30 game_fetched || fail "no '$game_request' after choosing server $server; fetched: $(requests)"
wait_for 30 find_window '^Quelvard-V2\.0$' || fail "no game window appeared after the hand-off"
game=$found
wait_for 10 not_viewable "$launcher" \
    || fail "the launcher is still on the screen (map state $(map_state "$launcher"))"
pass "the launcher went away ($(map_state "$launcher")) and the game window came up"

# Restored size: four fifths of the work area, rounded down, at least 800x600,
# centred in the work area.
want_w=$((work_w * 4 / 5)) want_h=$((work_h * 4 / 5))
[ "$want_w" -ge 800 ] || want_w=800
[ "$want_h" -ge 600 ] || want_h=600
want="$((work_x + (work_w - want_w) / 2)) $((work_y + (work_h - want_h) / 2)) $want_w $want_h"
wait_for 10 has_geometry "$game" "$want" \
    || fail "game window at x y w h = '$(geometry "$game")', expected '$want' in work area '$work_x $work_y $work_w $work_h'"
pass "the game window is at its restored size, centred in the work area ($want)"

read -r gx gy gw gh < <(geometry "$game")
# Left of the game's start panel, below its top bar: the game's own sky.
probe_x=$((gx + gw / 6)) probe_y=$((gy + gh / 2))
drawn() {
    local c
    c=$(pixel "$probe_x" "$probe_y")
    [ -n "$c" ] && [ "$c" != '#000000' ] && [ "$c" != "$desktop" ]
}
wait_for 30 drawn || fail "the game area at $probe_x,$probe_y shows $(pixel "$probe_x" "$probe_y"), not the game"
shot 3-game
n=$(count 'GET /game/?')
[ "$n" = 1 ] || fail "game pages fetched $n times, expected one '$game_request': $(requests)"
pass "the game page for server $server is drawn and was fetched once"

# The close button: the last of the title-bar buttons, 30x30, 7 px in from
# the right edge (5 of margin, 2 of frame) and 2 px down.
close_x=$((gx + gw - 7 - 15)) close_y=$((gy + 2 + 15))
click_at "$close_x" "$close_y"
client_ended_with_success "a click on the game's close button at $close_x,$close_y"
pass "the game's close button ends the client with status 0"
