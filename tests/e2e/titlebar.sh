#!/usr/bin/env bash
# The game window's title bar and frame under a real pointer and window
# manager: the title tile repeats across the bar; a double click on the bar
# and the maximize/restore button switch between the work area and the
# restored size; the right edge and the bottom-right corner resize, the bar
# moves, and no drag makes the window smaller than 800x600; the close button
# ends the client with status 0.
#   titlebar.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession --tray)
set -eEuo pipefail
client=$1 demo=$2 port=$3
tile=70

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
begin_scenario e2e_titlebar
enter_game tester

maximized="$work_x $work_y $work_w $work_h"
restored=$(restored_geometry)
where() { read -r gx gy gw gh < <(geometry "$game"); }
where

# In the bar, past the title picture (273 px) and left of the buttons.
title_x() { echo $((gx + 2 + 273 + 100)); }

# 1. The tile repeats: pieces of the bar one tile apart are alike, half a tile
# apart they are not (the tile's two diamonds differ in shading).
bar="$shots-1-bar.png"
import -window root -crop "$((gw - 4))x30+$((gx + 2))+$((gy + 2))" +repage "$bar"
differing() { compare -metric AE "${bar}[${tile}x30+$1+0]" "${bar}[${tile}x30+$2+0]" null: 2>&1 || true; }
at=$((273 + 10))
same=$(differing "$at" $((at + tile)))
half=$(differing "$at" $((at + tile / 2)))
shot 1-tiles
[ "$same" = 0 ] || fail "title bar pieces at x $at and $((at + tile)) differ in $same pixels (bar in $bar)"
[ "$half" -ge $((tile * 30 / 4)) ] \
    || fail "title bar pieces half a tile apart differ in only $half pixels: no tile skin (bar in $bar)"
pass "the title tile repeats every $tile px across the bar (half a tile apart $half pixels differ)"

# 2. A double click on the bar maximizes, another restores.
double_click_title() {
    xdotool mousemove "$(title_x)" $((gy + 17))
    sleep 0.3
    xdotool click --repeat 2 --delay 100 1
}
double_click_title
wait_for "$e2e_deadline" has_geometry "$game" "$maximized" \
    || fail "after a double click on the title bar the window is at '$(geometry "$game")', not the work area '$maximized'"
where
shot 2-double-click-maximized
sleep 1 # not a third click of the same double click
double_click_title
wait_for "$e2e_deadline" has_geometry "$game" "$restored" \
    || fail "after a second double click the window is at '$(geometry "$game")', not restored at '$restored'"
where
shot 2-double-click-restored
pass "a double click on the title bar maximizes ($maximized), another restores ($restored)"

# 3. The same with the maximize button and the restore button in its place.
title_button maximize
click_at "$button_x" "$button_y"
wait_for "$e2e_deadline" has_geometry "$game" "$maximized" \
    || fail "after the maximize button the window is at '$(geometry "$game")', not the work area '$maximized'"
where
shot 3-button-maximized
title_button restore
click_at "$button_x" "$button_y"
wait_for "$e2e_deadline" has_geometry "$game" "$restored" \
    || fail "after the restore button the window is at '$(geometry "$game")', not restored at '$restored'"
where
shot 3-button-restored
pass "the maximize button maximizes, the restore button in its place restores"

# 4. Drags: the right edge, the bottom-right corner, the title bar.
resized_by() { # what dx dy want
    where
    if ! { [ "$least_w" -ge 800 ] && [ "$least_h" -ge 600 ] && near "$game" "$4"; }; then
        fail "dragging $1 by $2,$3: window at '$gx $gy $gw $gh' (smallest ${least_w}x$least_h), expected '$4'"
    fi
}
want="$gx $gy $((gw + 100)) $gh"
drag "$game" $((gx + gw - 1)) $((gy + gh / 2)) 100 0 "$want"
resized_by "the right edge" 100 0 "$want"
shot 4-right-edge
pass "dragging the right edge by 100 px widens the window by as much, its left edge kept ($gx $gy $gw $gh)"

want="$gx $gy $((gw - 80)) $((gh - 60))"
drag "$game" $((gx + gw - 1)) $((gy + gh - 1)) -80 -60 "$want"
resized_by "the bottom-right corner" -80 -60 "$want"
shot 4-corner
pass "dragging the bottom-right corner by -80,-60 resizes both ways ($gx $gy $gw $gh)"

want="$((gx - 90)) $((gy + 40)) $gw $gh"
drag "$game" "$(title_x)" $((gy + 17)) -90 40 "$want"
resized_by "the title bar" -90 40 "$want"
shot 4-title-bar
pass "dragging the title bar by -90,40 moves the window as far, its size kept ($gx $gy $gw $gh)"

# 5. The corner far up and left: the window stops at the minimum size.
want="$gx $gy 800 600"
drag "$game" $((gx + gw - 1)) $((gy + gh - 1)) $((800 - gw - 300)) $((600 - gh - 200)) "$want"
resized_by "the bottom-right corner" $((800 - gw - 300)) $((600 - gh - 200)) "$want"
shot 5-minimum
pass "dragging the corner far up and left stops at 800x600 ($gx $gy $gw $gh), never smaller"

# 6. The close button.
title_button close
click_at "$button_x" "$button_y"
client_ended_with_success "a click on the game's close button at $button_x,$button_y"
pass "the game's close button ends the client with status 0"
