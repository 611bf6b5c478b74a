#!/usr/bin/env bash
# The client on a high-density screen, as a player at 200 % meets it
# (QT_SCALE_FACTOR=2 on a 3200x1800 desktop), then at 150 %: the launcher
# shows its 2x artwork pixel for pixel and its shape follows the artwork's
# outline within a point; the forum button lights up and opens its window when
# clicked at its scaled place; the artwork drags the launcher; the game
# window's title bar shows the 2x logo and tile, and its maximize button works
# at its scaled place. At 150 % the shape and a link button line up too.
#   highdensity.sh CLIENT DEMO_OPERATOR PORT
#   (run inside tests/e2e/xsession --tray --size 3200x1800)
set -eEuo pipefail
client=$1 demo=$2 port=$3
desktop='#2266AA'
artwork="$(dirname "$0")/../../resources/artwork"

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
begin_scenario e2e_highdensity

# Device pixels of a launcher rectangle given in points: "x0,y0 x1,y1" for
# ImageMagick's -draw, at the ratio `ratio`.
device_rect() { # x y width height
    awk -v r="$ratio" -v x="$1" -v y="$2" -v w="$3" -v h="$4" \
        'BEGIN { printf "%d,%d %d,%d", x * r, y * r, (x + w) * r - 1, (y + h) * r - 1 }'
}

# The launcher's shape on screen against the 2x artwork stretched over its
# device pixels, as two black-and-white pictures, white where the desktop is
# (or should be); the controls are always solid. Every pixel that differs
# must lie within a point (2 device pixels at 1.5 and at 2) of the artwork's
# outline: the desktop shows nowhere the grown opaque area does not reach,
# and the artwork hides nothing of the shrunk transparent area.
shape_within_a_point() { # name
    local name=$1 w h transparent differ solid_shown transparent_hidden
    read -r _ _ w h < <(geometry "$launcher")
    import -window root -crop "${w}x$h+$lx+$ly" +repage "$shots-$name-shape.png"
    convert "$artwork/launcher/background@2x.png" -filter point -resize "${w}x$h!" -alpha extract \
        -negate -fill black \
        -draw "rectangle $(device_rect 370 195 675 360)" -draw "rectangle $(device_rect 1050 60 36 36)" \
        -draw "rectangle $(device_rect 370 104 260 60)" -draw "rectangle $(device_rect 785 104 260 60)" \
        -alpha off "$shots-$name-expected.png"
    convert "$shots-$name-shape.png" -fill black +opaque "$desktop" -fill white -opaque "$desktop" \
        -alpha off "$shots-$name-seen.png"
    transparent=$(convert "$shots-$name-expected.png" -format '%[fx:round(mean * w * h)]' info:)
    [ "$transparent" -gt 100000 ] || fail "the artwork has only $transparent transparent pixels at $name: a wrong picture?"
    differ=$(compare -metric AE "$shots-$name-expected.png" "$shots-$name-seen.png" \
        "$shots-$name-difference.png" 2>&1 || true)
    solid_shown=$(convert "$shots-$name-seen.png" \
        \( "$shots-$name-expected.png" -morphology Dilate Square:2 -negate \) \
        -compose Multiply -composite -format '%[fx:round(mean * w * h)]' info:)
    transparent_hidden=$(convert \( "$shots-$name-seen.png" -negate \) \
        \( "$shots-$name-expected.png" -morphology Erode Square:2 \) \
        -compose Multiply -composite -format '%[fx:round(mean * w * h)]' info:)
    [ "$solid_shown" = 0 ] && [ "$transparent_hidden" = 0 ] \
        || fail "at $name the desktop shows at $solid_shown pixels more than a point inside the artwork and is hidden at $transparent_hidden more than a point outside it; see $shots-$name-difference.png"
    pass "at $name the shape follows the artwork within a point: $differ of ${w}x$h device pixels differ, all at its outline ($transparent transparent)"
}

same_picture() { # crop picture: the screen shows the picture pixel for pixel
    [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]
}

# --- 200 % -------------------------------------------------------------------
export QT_SCALE_FACTOR=2
scale=2 ratio=2
start_client_with_lobby "$shots-client-2x.log"
read -r _ _ w h < <(geometry "$launcher")
[ "$w $h" = "2268 1382" ] || fail "the launcher is ${w}x$h device pixels at 200 %, not 2268x1382"
lobby_controls "$lx" "$ly"
wait_for 30 golden "$login_x" "$login_y" \
    || fail "no gold login button at $login_x,$login_y in the lobby (seen $(pixel "$login_x" "$login_y"))"
shot 1-launcher-2x
pass "the launcher is 1134x691 points in 2268x1382 device pixels at 200 %, the lobby drawn inside it"

shape_within_a_point 2x

# The forum button: 130x60 points at (915,104).
forum="260x120+$((lx + 1830))+$((ly + 208))"
xdotool mousemove $((lx + 400)) $((ly + 600))
normal() {
    import -window root -crop "$forum" +repage "$shots-2-forum-normal.png"
    same_picture "$shots-2-forum-normal.png" "$artwork/launcher/forum-normal@2x.bmp"
}
wait_for "$e2e_deadline" normal \
    || fail "the forum button does not show forum-normal@2x.bmp pixel for pixel ($(compare -metric AE "$shots-2-forum-normal.png" "$artwork/launcher/forum-normal@2x.bmp" null: 2>&1 || true) differ)"
convert "$artwork/launcher/forum-normal.bmp" -resize 200% "$shots-2-forum-1x-scaled-up.png"
soft=$(compare -metric AE "$shots-2-forum-normal.png" "$shots-2-forum-1x-scaled-up.png" null: 2>&1 || true)
pass "the forum button shows its 2x picture pixel for pixel (the 1x picture scaled up would differ in $soft of its 31200 pixels)"

xdotool mousemove $((lx + 1830 + 130)) $((ly + 208 + 60))
lit() {
    import -window root -crop "$forum" +repage "$shots-2-forum-over.png"
    same_picture "$shots-2-forum-over.png" "$artwork/launcher/forum-over@2x.bmp"
}
wait_for "$e2e_deadline" lit || fail "the forum button under the pointer does not show forum-over@2x.bmp"
pass "under the pointer the forum button shows its lit 2x picture"

# Dragged by the artwork (the figure), the window follows the pointer.
want="$((lx + 200)) $((ly + 100)) 2268 1382"
drag "$launcher" $((lx + 200)) $((ly + 900)) 200 100 "$want"
near "$launcher" "$want" || fail "the launcher is at '$(geometry "$launcher")' after a drag by 200,100 device pixels, not '$want'"
read -r lx ly _ _ < <(geometry "$launcher")
pass "dragging the artwork moves the launcher with the pointer (to $want)"

forum_page='GET /forumdisplay.php?fid=91'
click_at $((lx + 1830 + 130)) $((ly + 208 + 60))
forum_fetched() { [ "$(count "$forum_page")" -ge 1 ]; }
wait_for 30 forum_fetched || fail "a click on the forum button at its scaled place opened nothing: $(requests)"
wait_for 30 find_window '论坛' || fail "no window with the forum page appeared"
forum_window=$found
shot 3-forum-window-2x
xdotool windowactivate --sync "$forum_window" key --clearmodifiers alt+F4
forum_closed() { ! xdotool search --onlyvisible --name '论坛' >/dev/null 2>&1; }
wait_for "$e2e_deadline" forum_closed || fail "the forum window stayed open after Alt+F4"
pass "a click on the forum button at its scaled place opens the forum window"

activate "$launcher"
log_in hidpi
choose_server hidpi
[ "$((gw % 2)) $((gh % 2))" = "0 0" ] || fail "the game window is ${gw}x$gh device pixels: not whole points"
# The title bar starts 2 points into the window: the logo at its left, the
# tile from point 275 on (the title picture is 273 wide), four tiles at 280.
convert "$artwork/game/title-logo@2x.png" -crop 292x60+0+0 +repage "$shots-4-title-logo-expected.png"
logo_shown() {
    import -window root -crop "292x60+$((gx + 4))+$((gy + 4))" +repage "$shots-4-title-logo.png"
    same_picture "$shots-4-title-logo.png" "$shots-4-title-logo-expected.png"
}
wait_for "$e2e_deadline" logo_shown || fail "the title logo is not title-logo@2x.png pixel for pixel"
tile_shown() {
    import -window root -crop "140x60+$((gx + 4 + 560))+$((gy + 4))" +repage "$shots-4-title-tile.png"
    same_picture "$shots-4-title-tile.png" "$artwork/game/title-tile@2x.bmp"
}
wait_for "$e2e_deadline" tile_shown || fail "the title bar at point 280 is not title-tile@2x.bmp pixel for pixel"
import -window root -crop "${gw}x80+$gx+$gy" +repage "$shots-4-game-title-2x.png"
pass "the game window's title bar shows the 2x logo and the 2x tile pixel for pixel, the tile 70 points wide"

title_button maximize
click_at "$button_x" "$button_y"
maximized() { near "$game" "$work_x $work_y $work_w $work_h"; }
wait_for "$e2e_deadline" maximized || fail "the game window is at '$(geometry "$game")' after its maximize button, not the work area '$work_x $work_y $work_w $work_h'"
shot 5-game-maximized-2x
pass "the maximize button at its scaled place maximizes the game window to the work area"
stop_client

# --- 150 % -------------------------------------------------------------------
export QT_SCALE_FACTOR=1.5
scale=1.5 ratio=1.5 # no title-bar buttons at 150 %: their places are whole numbers only
before=$(count "$forum_page")
start_client_with_lobby "$shots-client-1.5x.log"
lobby_drawn
shot 6-launcher-1.5x
shape_within_a_point 1.5x
# The forum button's centre, point (980,134).
click_at $((lx + 1470)) $((ly + 201))
forum_again() { [ "$(count "$forum_page")" -gt "$before" ]; }
wait_for 30 forum_again || fail "a click on the forum button at its place at 150 % opened nothing: $(requests)"
pass "at 150 % a click on the forum button at its scaled place opens the forum page"

xdotool windowactivate --sync "$launcher" key --clearmodifiers alt+F4
client_ended_with_success "a close from the window manager (Alt+F4) at 150 %"
pass "a close from the window manager ends the client with status 0"
