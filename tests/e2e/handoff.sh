#!/usr/bin/env bash
# From lobby to game as a player goes there: log in and pick a server in the
# launcher's lobby with the mouse and keyboard; the launcher goes away, the
# game window comes up centred in the work area at its restored size, the
# chosen server's game page fills it, and its close button ends the client
# with status 0.
#   handoff.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession --tray)
set -eEuo pipefail
client=$1 demo=$2 port=$3
player=tester

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
begin_scenario e2e_handoff

start_client_with_lobby "$shots-client.log"
log_in "$player"
shot 1-servers
pass "logged in on the lobby"

choose_server "$player"
wait_for "$e2e_deadline" not_viewable "$launcher" \
    || fail "the launcher is still on the screen (map state $(map_state "$launcher"))"
pass "the launcher went away ($(map_state "$launcher")) and the game window came up"

# Restored size: four fifths of the work area, at least 800x600, centred in it.
want=$(restored_geometry)
wait_for "$e2e_deadline" has_geometry "$game" "$want" \
    || fail "game window at x y w h = '$(geometry "$game")', expected '$want' in work area '$work_x $work_y $work_w $work_h'"
read -r gx gy gw gh < <(geometry "$game")
pass "the game window is at its restored size, centred in the work area ($want)"

# The page fills the window below the title bar: the game's dark top bar
# reaches the frame on the left and on the right, and its sky the frame at the
# bottom, corners included.
shot 2-game
dark() { # x y: the game's bar or sky, not the black panel behind the page, nor white
    local c r g b
    c=$(pixel "$1" "$2")
    r=$((16#${c:1:2})) g=$((16#${c:3:2})) b=$((16#${c:5:2}))
    [ "$c" != '#000000' ] && [ "$r" -lt 96 ] && [ "$g" -lt 96 ] && [ "$b" -lt 96 ]
}
for corner in "$((gx + 2)) $((gy + 2 + 30))" "$((gx + gw - 3)) $((gy + 2 + 30))" \
    "$((gx + 2)) $((gy + gh - 3))" "$((gx + gw - 3)) $((gy + gh - 3))"; do
    # shellcheck disable=SC2086
    dark $corner || fail "the game page does not reach the window's corner at $corner (seen $(pixel $corner))"
done
n=$(count 'GET /game/?')
[ "$n" = 1 ] || fail "game pages fetched $n times, expected one 'GET /game/?server=2&name=$player': $(requests)"
pass "the game page for server 2 fills the window and was fetched once"

title_button close
click_at "$button_x" "$button_y"
client_ended_with_success "a click on the game's close button at $button_x,$button_y"
pass "the game's close button ends the client with status 0"
