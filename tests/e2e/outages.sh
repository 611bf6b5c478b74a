#!/usr/bin/env bash
# An operator that is down, then a game page that will not stop asking. The
# client starts while nothing answers: the lobby area shows the client's own
# dark error view, not the engine's white page, and the lobby comes by itself
# once the operator is back. Then a game page raises dialog after dialog:
# F9 still hides the window to the tray, the tray brings it back, and the
# title bar's close button ends the client with status 0.
#   outages.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession --tray)
set -eEuo pipefail
client=$1 demo=$2 port=$3
player=asker

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
begin_scenario e2e_outages

# Down before the client starts.
kill "$demo_pid"
wait "$demo_pid" 2>/dev/null || true
demo_pid=''
client_log=$shots-client.log
setsid "$client" >"$client_log" 2>&1 &
client_pid=$!
wait_for 30 find_window '^Quelvard1\.0$' || fail "the launcher window did not appear"
launcher=$found
read -r lx ly _ _ < <(geometry "$launcher")
# Inside the lobby area (675 x 360 at 370,195 of the launcher), above the message.
probe_x=$((lx + 370 + 60)) probe_y=$((ly + 195 + 40))
error_view() { [ "$(pixel "$probe_x" "$probe_y")" = '#0E0905' ]; }
wait_for 30 error_view \
    || fail "with the operator down the lobby area at $probe_x,$probe_y shows $(pixel "$probe_x" "$probe_y"), not the error view"
shot 1-operator-down
pass "with the operator down the lobby area shows the client's error view"

# Back: the lobby comes without the player doing anything. Its game page for
# this player asks and asks.
cat >"$shots-asking.html" <<'PAGE'
<!DOCTYPE html><meta charset="utf-8"><title>asking</title>
<body style="margin:0;background:#335522"><script>
setTimeout(function () { for (;;) alert('again'); }, 500);
</script></body>
PAGE
start_operator "$shots-operator-back.log" --serve "/game/?server=2&name=$player $shots-asking.html"
lobby_controls "$lx" "$ly"
wait_for 45 golden "$login_x" "$login_y" \
    || fail "the lobby did not come back by itself (seen $(pixel "$login_x" "$login_y") at $login_x,$login_y)"
shot 2-operator-back
pass "the lobby came back by itself once the operator answered"

log_in "$player"
choose_server "$player"
# The page (#335522) dimmed by the dialog laid over it, near the window's corner.
dim_x=$((gx + 40)) dim_y=$((gy + 80))
dialog_shown() {
    local c g
    c=$(pixel "$dim_x" "$dim_y")
    [ -n "$c" ] || return 1
    g=$((16#${c:3:2}))
    [ "$c" != '#335522' ] && [ "$g" -gt 0 ] && [ "$g" -lt $((16#55)) ]
}
wait_for 20 dialog_shown || fail "no dialog over the game page: $(pixel "$dim_x" "$dim_y") at $dim_x,$dim_y"
shot 3-dialog
pass "the game page's dialog shows over the page"

xdotool key F9
wait_for "$e2e_deadline" not_viewable "$game" || fail "F9 did not hide the game window while the page asks"
wait_for "$e2e_deadline" tray_icon || fail "no tray icon after F9"
read -r ix iy iw ih < <(geometry "$found")
click_at $((ix + iw / 2)) $((iy + ih / 2))
wait_for "$e2e_deadline" viewable "$game" || fail "the tray icon did not bring the game window back"
pass "F9 and the tray work while the page asks"

read -r gx gy gw gh < <(geometry "$game")
title_button close
click_at "$button_x" "$button_y"
client_ended_with_success "the close button, while the page asks"
pass "the close button ended the client while the page asks"
