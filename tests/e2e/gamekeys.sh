#!/usr/bin/env bash
# The game window's keys and its tray, as a player meets them: F5 loads the
# game again from the server; Ctrl+N and F5 stay with the client while Enter
# reaches the game (the demo game reports each key it receives to the
# operator); F9 hides the window to a tray icon, the game's timers keep their
# rate while hidden, and a click on the icon brings the window back.
#   gamekeys.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession --tray)
set -eEuo pipefail
client=$1 demo=$2 port=$3
player=keys

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
begin_scenario e2e_gamekeys

# How many key-downs the game reported for a key, by its DOM name; with
# `ctrl`, only those with Control held.
keys_received() { # key [ctrl]
    local held=''
    [ "${2:-}" = ctrl ] && held='"ctrl":true,'
    beacons | { grep -c "$held\"game\":\"key\",\"key\":\"$1\"" || true; }
}
received() { [ "$(keys_received "$@")" -ge "$want" ]; }
windows_of_client() { xdotool search --onlyvisible --class '^quelvard' 2>/dev/null | sort | tr '\n' ' '; }

enter_game "$player"
shot 1-game

want=1
xdotool key Return
wait_for "$e2e_deadline" received Enter || fail "the game did not report the Enter key: $(beacons | grep '"key"' || true)"
pass "Enter reaches the game"

# Keys are handled in turn: once the Enter pressed after Ctrl+N has been
# reported, a window Ctrl+N opened would show, and the game's report of
# Ctrl+N, sent before, would have come.
before=$(windows_of_client)
xdotool key ctrl+n
want=2
xdotool key Return
wait_for "$e2e_deadline" received Enter || fail "the game did not report the Enter key pressed after Ctrl+N"
[ "$(windows_of_client)" = "$before" ] || fail "Ctrl+N opened a window: '$before' became '$(windows_of_client)'"
n=$(keys_received '[nN]' ctrl)
[ "$n" = 0 ] || fail "Ctrl+N reached the game ($n reports)"
reload_game
pass "F5 loads the game from the server again ($(count "$game_request") requests)"

# The same for F5, closed by an Enter to the reloaded game.
want=3
xdotool key Return
wait_for "$e2e_deadline" received Enter || fail "the reloaded game did not report the Enter key"
f5=$(keys_received F5)
[ "$f5" = 0 ] || fail "F5 reached the game ($f5 reports)"
pass "Ctrl+N and F5 never reached the game; Enter did, before and after the reload"

# F9: the window goes, the tray icon comes.
xdotool key F9
wait_for "$e2e_deadline" not_viewable "$game" || fail "F9 left the game window on the screen ($(map_state "$game"))"
wait_for "$e2e_deadline" tray_icon || fail "no tray icon of the client's after F9; its windows: $(windows_of_client)"
icon=$found
hidden_at=$(date +%s%3N)
shot 2-hidden
pass "F9 hides the game window and shows the tray icon ($(geometry "$icon"))"

# The game's own reports: the ticks of its 50 ms timer, at the page's time.
# Over three hidden seconds or more the rate must stay near 20 a second.
hidden_ticks() { # → "span ticks" of the reports since the window hid
    beacons | grep '"game":"ticks"' | sed 's/.*"at":\([0-9]*\),"game":"ticks","ticks":\([0-9]*\).*/\1 \2/' \
        | awk -v from="$((hidden_at + 500))" '$1 >= from {if (!n++) {a = $1; t = $2} b = $1; u = $2}
                                                END {printf "%.0f %d\n", b - a, u - t}'
}
three_seconds_reported() { read -r span ticks < <(hidden_ticks) && [ "$span" -ge 3000 ]; }
wait_for 30 three_seconds_reported \
    || fail "after 30 s hidden the game had reported its ticks over $(hidden_ticks | cut -d' ' -f1) ms only, not 3 s or more"
read -r span ticks < <(hidden_ticks)
rate=$((ticks * 1000 / span))
[ "$rate" -ge 15 ] || fail "the hidden game's 50 ms timer ran $rate times a second, not about 20"
pass "while hidden the game's timer ran $rate times a second"

read -r ix iy iw ih < <(geometry "$icon")
click_at $((ix + iw / 2)) $((iy + ih / 2))
wait_for "$e2e_deadline" viewable "$game" || fail "a click on the tray icon did not bring the game window back ($(map_state "$game"))"
wait_for "$e2e_deadline" game_drawn || fail "the game window came back without the game: $(pixel "$probe_x" "$probe_y") at $probe_x,$probe_y"
[ "$(geometry "$game")" = "$gx $gy $gw $gh" ] \
    || fail "the game window came back at '$(geometry "$game")', not where it was ('$gx $gy $gw $gh')"
shot 3-back
pass "a click on the tray icon brings the game window back where it was"

title_button close
click_at "$button_x" "$button_y"
client_ended_with_success "a click on the game's close button"
pass "the game's close button ends the client with status 0"
