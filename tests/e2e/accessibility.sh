#!/usr/bin/env bash
# The launcher as assistive technology meets it, on a desktop whose
# accessibility is switched on: over AT-SPI, a client finds the forum button
# by its name and role and presses it, and the forum window opens as after a
# click; it presses 关闭 the same way, and the client ends with status 0.
#   accessibility.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession --tray --a11y)
set -eEuo pipefail
client=$1 demo=$2 port=$3

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
begin_scenario e2e_accessibility

[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session bus: run inside xsession --a11y"
press() { # name: presses the launcher's control of that name over AT-SPI
    "$(dirname "$0")/atspi-press" quelvard Quelvard1.0 'push button' "$1" >>"$shots-atspi.log" 2>&1
}

start_client_with_lobby "$shots-client.log"
lobby_drawn
shot 1-launcher

forum_page='GET /forumdisplay.php?fid=91'
[ "$(count "$forum_page")" = 0 ] || fail "the forum was fetched before its button was pressed"
press 火爆论坛 || fail "the forum button could not be pressed over AT-SPI: $(cat "$shots-atspi.log")"
forum_fetched() { [ "$(count "$forum_page")" -ge 1 ]; }
wait_for 30 forum_fetched || fail "pressing 火爆论坛 over AT-SPI opened nothing: $(requests)"
wait_for 30 find_window '论坛' || fail "no window with the forum page appeared"
shot 2-forum
pass "over AT-SPI, the push button 火爆论坛 is found by name and pressed, and the forum window opens"

press 关闭 || fail "the close button could not be pressed over AT-SPI: $(cat "$shots-atspi.log")"
client_ended_with_success "pressing 关闭 over AT-SPI"
pass "over AT-SPI, pressing 关闭 ends the client with status 0"
