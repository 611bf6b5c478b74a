#!/usr/bin/env bash
# From the game back to the lobby and on to another server, as a player
# changes servers: 返回大厅 in the game's menu hides the game window and shows
# the launcher with the lobby fetched afresh, the login still there; the
# other server's game plays, F5 loads it again and F9 hides it. With another
# program's window in front, F9 brings the hidden game back; with the game
# shown, F9 is that program's own again. The operator's records show each
# step.
#   backtolobby.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession --tray)
set -eEuo pipefail
client=$1 demo=$2 port=$3
player=rounds

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
begin_scenario e2e_backtolobby

# Another program's window that writes down the keys it receives.
witness_log="$shots-witness.log"
xev -name key-witness -event keyboard >"$witness_log" 2>&1 &
witness_pid=$!
trap 'kill "$witness_pid" 2>/dev/null || true; cleanup' EXIT
wait_for "$e2e_deadline" find_window '^key-witness$' || fail "the witness window (xev) did not appear"
witness=$found
# The key names the witness received, in order.
witness_keys() { awk '/^KeyPress event/ {p = 1} p && /keysym/ {sub(/.*keysym 0x[0-9a-f]*, /, ""); sub(/\).*/, ""); print; p = 0}' "$witness_log"; }
witness_got() { witness_keys | grep -qx "$1"; }
witness_count() { witness_keys | { grep -cx "$1" || true; }; }

enter_game "$player"
first_request=$game_request
lobby_loads=$(count 'GET /wd/')
shot 1-first-game
pass "logged in and played on server 2 ($(count "$first_request") request)"

title_button menu
click_at "$button_x" "$button_y"
wait_for "$e2e_deadline" menu_window || fail "the menu button opened no menu"
shot 2-menu
click_menu_item 4 # 返回大厅
wait_for "$e2e_deadline" not_viewable "$game" || fail "返回大厅 left the game window on the screen ($(map_state "$game"))"
wait_for "$e2e_deadline" viewable "$launcher" || fail "返回大厅 did not bring the launcher back ($(map_state "$launcher"))"
lobby_again() { [ "$(count 'GET /wd/')" -gt "$lobby_loads" ]; }
wait_for 30 lobby_again || fail "the lobby was not fetched again after 返回大厅: $(requests)"
read -r lx ly _ _ < <(geometry "$launcher")
lobby_controls "$lx" "$ly"
# Still logged in: the server list, not the login form.
wait_for 30 server_list_drawn \
    || fail "the lobby came back without its server list: the second server at $server_x,$server_y shows $(pixel "$server_x" "$server_y")"
shot 3-lobby-again
pass "返回大厅 hides the game and shows the lobby, fetched again ($(count 'GET /wd/') lobby requests), still logged in"

# Server 1, left of server 2 in the grid.
game_request="GET /game/?server=1&name=$player"
click_at $((server_x - 128)) "$server_y"
second_game() { [ "$(count "$game_request")" = 1 ]; }
wait_for 30 second_game || fail "no '$game_request' after choosing server 1; fetched: $(requests)"
wait_for "$e2e_deadline" viewable "$game" || fail "the game window did not come back for server 1 ($(map_state "$game"))"
wait_for "$e2e_deadline" not_viewable "$launcher" || fail "the launcher stayed after the second hand-off"
read -r gx gy gw gh < <(geometry "$game")
wait_for 30 game_drawn || fail "server 1's game area at $probe_x,$probe_y shows $(pixel "$probe_x" "$probe_y"), not the game"
[ "$(count "$first_request")" = 1 ] || fail "server 2's game was asked for again: $(count "$first_request") requests"
shot 4-second-game
pass "choosing server 1 hands off again: server 1's game plays (server 2's asked for once in all)"

activate "$game"
reload_game
pass "F5 loads server 1's game again ($(count "$game_request") requests)"

xdotool key F9
wait_for "$e2e_deadline" not_viewable "$game" || fail "F9 left the game window on the screen ($(map_state "$game"))"
wait_for "$e2e_deadline" tray_icon || fail "no tray icon after F9"
pass "F9 hides server 1's game to the tray"

# Another program has the keyboard: F9 is the client's while the game hides.
activate "$witness"
xdotool key F9
wait_for "$e2e_deadline" viewable "$game" || fail "F9 in another program's window did not bring the hidden game back ($(map_state "$game"))"
wait_for 30 game_drawn || fail "the game came back without the game: $(pixel "$probe_x" "$probe_y")"
activate "$witness"
xdotool key space
wait_for "$e2e_deadline" witness_got space || fail "the witness did not get the space pressed after F9: $(witness_keys | tr '\n' ' ')"
[ "$(witness_count F9)" = 0 ] || fail "the F9 that brought the game back reached the other program too"
shot 5-back-by-f9
pass "with another program in front, F9 brings the hidden game back, and that program never sees it"

# Shown again: F9 is the other program's as before.
xdotool key F9 space
want_spaces=2
two_spaces() { [ "$(witness_count space)" -ge "$want_spaces" ]; }
wait_for "$e2e_deadline" two_spaces || fail "the witness did not get the space pressed after its F9: $(witness_keys | tr '\n' ' ')"
[ "$(witness_count F9)" = 1 ] || fail "with the game shown, F9 did not reach the other program: $(witness_keys | tr '\n' ' ')"
viewable "$game" || fail "F9 in the other program changed the game window ($(map_state "$game"))"
grep -q 'Gave F9 back to the desktop' "$client_log" || fail "the client's log does not say F9 was given back"
pass "with the game shown, F9 reaches the other program and the game stays"

title_button close
click_at "$button_x" "$button_y"
client_ended_with_success "a click on the game's close button"
pass "the game's close button ends the client with status 0"
