#!/usr/bin/env bash
# Every way out of the client keeps the login: the launcher's close button,
# the game window's close button, "退出" in its menu, "退出" in the tray's
# menu and a close from the window manager each end the client with status
# 0, and the next start sends the login cookie the operator set a few seconds
# before that exit. The starts share one data folder, as a player's do.
#   exits.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession --tray)
set -eEuo pipefail
client=$1 demo=$2 port=$3

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
begin_scenario e2e_exits

login_of() { echo "qv_player=$(printf %s "$1" | base64 | tr '+/' '-_' | tr -d '=')"; }

# Starts the client; after the first start the lobby must have been asked for
# with the login of the player before.
start_after() { # previous player, or nothing; what ended that client
    start_client_with_lobby "$shots-client-$((++starts)).log"
    [ -n "$1" ] || return 0
    local sent login
    sent=$(cookies_sent /wd/ | tail -n1)
    login=$(login_of "$1")
    [[ "$sent" == *"$login"* ]] \
        || fail "after $2 the next start sent Cookie $sent for the lobby, not $1's login $login"
    pass "after $2 the next start sent $1's login ($login)"
}
menu_item() { # index: of the menu just opened
    wait_for "$e2e_deadline" menu_window || fail "no menu opened"
    shot "$player-menu"
    click_menu_item "$1"
}

starts=0 previous='' ended=''
for way in "the launcher's close button" "the game window's close button" "退出 in the game's menu" \
    "退出 in the tray's menu" "a close from the window manager"; do
    player=exit$((starts + 1))
    start_after "$previous" "$ended"
    log_in "$player"
    [ "$way" = "the launcher's close button" ] || choose_server "$player"
    sleep 3 # the login is a few seconds old, far younger than the browser's own saves
    shot "$player-before-exit"
    case $way in
    "the launcher's close button")
        click_at $((lx + 1050 + 18)) $((ly + 60 + 18)) ;;
    "the game window's close button")
        title_button close
        click_at "$button_x" "$button_y" ;;
    "退出 in the game's menu")
        title_button menu
        click_at "$button_x" "$button_y"
        menu_item 5 ;;
    "退出 in the tray's menu")
        xdotool key F9
        wait_for "$e2e_deadline" tray_icon || fail "no tray icon after F9"
        read -r ix iy iw ih < <(geometry "$found")
        click_at $((ix + iw / 2)) $((iy + ih / 2)) 3
        menu_item 0 ;;
    "a close from the window manager")
        xdotool windowactivate --sync "$game" key --clearmodifiers alt+F4 ;;
    esac
    client_ended_with_success "$way"
    pass "$way ends the client with status 0"
    previous=$player ended=$way
    game=''
done
start_after "$previous" "$ended"
click_at $((lx + 1050 + 18)) $((ly + 60 + 18))
client_ended_with_success "the launcher's close button"
