#!/usr/bin/env bash
# The launcher as a player first meets it: centred in the work area, shaped
# over the desktop — the desktop shows exactly where the artwork is
# transparent —, the lobby inside its frame, a link button that lights up
# under the pointer, dragged by its artwork, and a close from the window
# manager ending the client with status 0.
#   launcher.sh CLIENT DEMO_OPERATOR PORT   (run inside tests/e2e/xsession --tray)
set -eEuo pipefail
client=$1 demo=$2 port=$3
desktop='#2266AA'
pictures="$(dirname "$0")/../../resources/artwork/launcher"
artwork="$pictures/background.png"

# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
begin_scenario e2e_launcher

start_client_with_lobby "$shots-client.log"
want="$((work_x + (work_w - 1134) / 2)) $((work_y + (work_h - 691) / 2))"
[ "$lx $ly" = "$want" ] || fail "the launcher is at $lx,$ly, not centred in the work area at ${want/ /,}"
pass "the launcher appears centred in the work area ($lx,$ly)"

lobby_controls "$lx" "$ly"
wait_for 30 golden "$login_x" "$login_y" \
    || fail "no gold login button at $login_x,$login_y in the lobby (seen $(pixel "$login_x" "$login_y"))"
pass "the lobby is drawn inside the launcher's frame: its gold login button shows"

# The shape: where the artwork (stretched to the window) is transparent the
# desktop shows, and nowhere else; the controls are always solid. Compared as
# two black-and-white pictures, white where the desktop is (or should be).
import -window root -crop "1134x691+$lx+$ly" +repage "$shots-1-shape.png"
convert "$artwork" -filter point -resize '1134x691!' -alpha extract -negate -fill black \
    -draw 'rectangle 370,195 1044,554' -draw 'rectangle 1050,60 1085,95' \
    -draw 'rectangle 370,104 629,163' -draw 'rectangle 785,104 1044,163' \
    -alpha off "$shots-1-expected.png"
convert "$shots-1-shape.png" -fill black +opaque "$desktop" -fill white -opaque "$desktop" -alpha off \
    "$shots-1-seen.png"
transparent=$(convert "$shots-1-expected.png" -format '%[fx:round(mean * w * h)]' info:)
[ "$transparent" -gt 50000 ] || fail "the artwork has only $transparent transparent pixels: a wrong picture?"
wrong=$(compare -metric AE "$shots-1-expected.png" "$shots-1-seen.png" "$shots-1-difference.png" 2>&1 || true)
[ "$wrong" -le 2000 ] \
    || fail "$wrong of the launcher's pixels show the desktop where the artwork is solid or hide it where it is transparent ($transparent transparent); see $shots-1-difference.png"
pass "the desktop shows through the $transparent transparent pixels of the artwork and nowhere else ($wrong differ)"

# The forum button lights up under the pointer and goes back after: it shows
# its pictures pixel for pixel.
button="130x60+$((lx + 915))+$((ly + 104))"
shows() { # picture name → the button shows forum-<name>.bmp; its screenshot kept as <shot>
    import -window root -crop "$button" +repage "$shots-2-forum-$2.png"
    [ "$(compare -metric AE "$shots-2-forum-$2.png" "$pictures/forum-$1.bmp" null: 2>&1 || true)" = 0 ]
}
differing() { compare -metric AE "$shots-2-forum-$1.png" "$pictures/forum-$2.bmp" null: 2>&1 || true; }
xdotool mousemove $((lx + 200)) $((ly + 300))
wait_for "$e2e_deadline" shows normal normal || fail "the forum button does not show forum-normal.bmp ($(differing normal normal) pixels differ)"
xdotool mousemove $((lx + 915 + 65)) $((ly + 104 + 30))
wait_for "$e2e_deadline" shows over over || fail "the forum button under the pointer does not show forum-over.bmp ($(differing over over) pixels differ)"
xdotool mousemove $((lx + 200)) $((ly + 300))
wait_for "$e2e_deadline" shows normal back || fail "the forum button kept its lit picture after the pointer left ($(differing back normal) pixels differ from forum-normal.bmp)"
pass "the forum button shows its lit picture under the pointer, and its normal one after"

# Dragged by the artwork (the figure on the left), the window follows the
# pointer exactly, the few pixels before a drag begins included.
want="$((lx + 100)) $((ly + 50)) 1134 691"
drag "$launcher" $((lx + 100)) $((ly + 450)) 100 50 "$want"
near "$launcher" "$want" || fail "the launcher is at '$(geometry "$launcher")' after a drag by 100,50, not '$want'"
shot 3-dragged
pass "dragging the artwork moves the launcher with the pointer (to $want)"

xdotool windowactivate --sync "$launcher" key --clearmodifiers alt+F4
client_ended_with_success "a close from the window manager (Alt+F4)"
pass "a close from the window manager ends the client with status 0"
