#!/usr/bin/env bash
# The cache cleaner as a player meets it: the menu button opens the menu at
# its place, "清理缓存" opens the dialog, typing YES and pressing its button
# adds the result lines, the game's cached asset is fetched again afterwards,
# and the game still sends the login cookie.
#   cacheclean.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession --tray)
set -eEuo pipefail
client=$1 demo=$2 port=$3
player=cache
asset_request='GET /game/sprites.svg'

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
begin_scenario e2e_cacheclean

# Lines of text in a white list box: runs of pixel rows with ink.
text_lines() { # "x y width height"
    local x y w h
    read -r x y w h <<<"$1"
    import -window root -crop "${w}x$h+$x+$y" -colorspace gray -resize "1x$h!" -depth 8 txt:- \
        | awk -F'[(),]' 'NR > 1 {ink = $3 < 245; if (ink && !before) n++; before = ink} END {print n + 0}'
}

# The asset is asked for once the page runs: wait for the count itself.
assets_reach() { [ "$(count "$asset_request")" -ge "$1" ]; }
asset_fetched() { # times in all, by now
    wait_for 30 assets_reach "$1" \
        || fail "the game's asset was fetched $(count "$asset_request") times in all after 30 s, not $1 ($2)"
    [ "$(count "$asset_request")" = "$1" ] || fail "the game's asset was fetched $(count "$asset_request") times in all, not $1 ($2)"
}

enter_game "$player"
asset_fetched 1 "the first load"
# The reloaded page reports its load once its pictures have come, from the
# cache or from the server: a fetch would have been counted by then.
reload_game
[ "$(count "$asset_request")" = 1 ] \
    || fail "the game's asset was fetched again before any clean ($(count "$asset_request") times): it is not cached"
pass "the game's asset comes from the cache on a reload"

# The menu opens below the title bar, left of the minimize button.
title_button minimize
want_menu="$((button_x - 15 - 150)) $((button_y - 15 + 20))"
title_button menu
click_at "$button_x" "$button_y"
wait_for "$e2e_deadline" menu_window || fail "the menu button opened no menu"
read -r mx my _ _ < <(geometry "$found")
shot 1-menu
[ "$mx $my" = "$want_menu" ] || fail "the menu opened at $mx,$my, not at ${want_menu/ /,}"
pass "the menu button opens the menu at $mx,$my"

click_menu_item 2
wait_for "$e2e_deadline" find_window '^清理缓存$' || fail "'清理缓存' in the menu opened no dialog"
dialog=$found
read -r dx dy _ _ < <(geometry "$dialog")
list="$((dx + 24 + 2)) $((dy + 203 + 2)) 283 102" # the result list, inside its frame
[ "$(text_lines "$list")" = 0 ] || fail "the dialog's result list has $(text_lines "$list") lines before any run"
shot 2-dialog
pass "'清理缓存' in the menu opens the dialog"

click_at $((dx + 23 + 8)) $((dy + 32 + 8)) # the browser cache too, not only the game's storage
click_at $((dx + 24 + 80)) $((dy + 160 + 13))
xdotool type --delay 80 YES
click_at $((dx + 191 + 60)) $((dy + 156 + 17))
two_lines() { [ "$(text_lines "$list")" = 2 ]; }
wait_for 40 two_lines || fail "the run left $(text_lines "$list") result lines, not the two for both caches"
shot 3-cleaned
pass "typing YES and pressing the button adds a result line for each cache"

xdotool key Escape
wait_for "$e2e_deadline" not_viewable "$dialog" || fail "Escape did not close the dialog"
activate "$game"
reload_game
asset_fetched 2 "after the clean"
login="qv_player=$(printf %s "$player" | base64 | tr '+/' '-_' | tr -d '=')"
sent=$(cookies_sent "/game/?server=2&name=$player" | tail -n1)
[[ "$sent" == *"$login"* ]] || fail "the game reloaded after the clean sent Cookie '$sent', not the login $login"
shot 4-reloaded
pass "after the clean the asset is fetched again and the game still gets the login ($login)"

title_button close
click_at "$button_x" "$button_y"
client_ended_with_success "a click on the game's close button"
