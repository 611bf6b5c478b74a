# shellcheck shell=bash disable=SC2034,SC2154
# The fixture and helpers of the end-to-end scenarios, sourced by them. A
# scenario sets `client` and `demo` (the programs) and `port` (the demo
# operator's), then calls begin_scenario. Variables set here for the scenario
# (found, gx, button_x, ...) are used there.

client_pid='' demo_pid=''
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Ends the client with its whole session (its engine helpers too).
stop_client() {
    [ -n "$client_pid" ] || return 0
    kill -TERM -- "-$client_pid" 2>/dev/null || true
    for _ in $(seq 50); do pgrep -g "$client_pid" >/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$client_pid" 2>/dev/null || true
    client_pid=''
}

# Ends what the script started; set as the EXIT trap.
cleanup() {
    stop_client
    if [ -n "$demo_pid" ]; then
        kill "$demo_pid" 2>/dev/null || true
        wait "$demo_pid" 2>/dev/null || true
    fi
}

# The seconds a wait gives a step a busy machine may be slow at (a window
# mapped or focused, a page drawn, a process started or gone): a wait ends as
# soon as the thing is seen, so only a failure takes this long.
e2e_deadline=30

# True once the command succeeds, false when `seconds` have passed on the
# clock first (however long each try takes on a loaded machine).
wait_for() { # seconds, command...
    local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

operator_record() { # name → the body of the operator's /_demo/<name>
    exec 5<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET /_demo/%s HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&5
    sed -n '/^[[{]/p' <&5
    exec 5>&-
}
# What the browser fetched so far, from the operator's counters.
requests() { operator_record requests; }
# What pages reported, one report a line: {"received":…,"body":{…}}.
beacons() { operator_record beacons | sed 's/},{"received"/}\n{"received"/g'; }
# The Cookie headers sent with requests for a target (exact, as sent), one a line.
cookies_sent() { # target
    operator_record cookies | { grep -o "\"$1\":\[[^]]*\]" || true; } | sed 's/^[^[]*\[//; s/\]$//; s/","/"\n"/g'
}
count() { # request prefix → how often the operator saw requests starting so
    requests | { grep -o "\"$1[^\"]*\":[0-9]*" || true; } | awk -F: '{n += $NF} END {print n + 0}'
}

operator_up() { # log → our operator runs and holds the port
    kill -0 "$demo_pid" && grep -q 'listening on' "$1"
}
# Starts the demo operator and makes sure it is the one that answers on the
# port, not a leftover or another build tree's: it prints its address only once
# it holds the port (it does not share one), and a fresh one has counted
# nothing yet.
start_operator() { # log [demo operator options...]
    "$demo" --port "$port" --quiet "${@:2}" >"$1" 2>&1 &
    demo_pid=$!
    wait_for "$e2e_deadline" operator_up "$1" || fail "the demo operator did not start on port $port: $(cat "$1")"
    local counts
    counts=$(requests)
    [ "$counts" = '{}' ] || fail "the operator on port $port has counts already ($counts): not the one just started"
}

pixel() { # x y → #RRGGBB of the screen
    "$e2e_dir/xstate" pixels "$1" "$2"
}
golden() { # x y: the lobby's gold buttons, red well above blue
    local c r b
    c=$(pixel "$1" "$2")
    [ -n "$c" ] || return 1
    r=$((16#${c:1:2})) b=$((16#${c:5:2}))
    [ "$r" -ge 160 ] && [ "$((r - b))" -ge 80 ]
}
not_golden() { ! golden "$@"; }

geometry() { # window → "x y width height" on the screen
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                            /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}
has_geometry() { [ "$(geometry "$1")" = "$2" ]; } # window "x y width height"
map_state() { xwininfo -id "$1" | awk '/Map State:/ {print $NF}'; }
viewable() { [ "$(map_state "$1")" = IsViewable ]; }
not_viewable() { ! viewable "$1"; }
# Sets `found` to the client's icon in the tray while it is shown: a small
# window of the client's, embedded in the tray host.
tray_icon() {
    local w x y width height
    for w in $(xdotool search --class '^quelvard' 2>/dev/null); do
        read -r x y width height < <(geometry "$w")
        if [ "$width" -gt 1 ] && [ "$width" -le 64 ] && [ "$height" -le 64 ] && viewable "$w"; then
            found=$w
            return 0
        fi
    done
    return 1
}
# Sets `found` to an open menu of the client's: a window of its own, shown,
# that is neither the launcher, the game window nor a tray icon.
menu_window() {
    local w
    for w in $(xdotool search --onlyvisible --class '^quelvard' 2>/dev/null); do
        [ "$w" != "${launcher:-}" ] && [ "$w" != "${game:-}" ] \
            && [ "$(geometry "$w" | cut -d' ' -f3)" -gt 64 ] && { found=$w; return 0; }
    done
    return 1
}
# Clicks an item of the menu `found` by its place, from 0: rows of 22 px.
click_menu_item() { # index
    local mx my
    read -r mx my _ _ < <(geometry "$found")
    click_at $((mx + 40)) $((my + 11 + 22 * $1))
}
# Sets `found`. A search fails outright when a window goes away under it.
find_window() { found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$found" ]; }

# Where the lobby's controls are, for a launcher at x y: the lobby page fills
# the launcher's panel at (370,195), 675x360; the card's content starts 386,35
# into it, 248 wide, and its rows have fixed heights. Sets field_x/_y (the
# name field), login_x/_y (the gold login button) and server_x/_y (the second
# server in the grid). A scenario whose client runs scaled sets `scale` (2
# for QT_SCALE_FACTOR=2): these and the title bar's buttons scale with it.
lobby_controls() { # x y
    read -r field_x field_y login_x login_y server_x server_y < <(
        awk -v s="${scale:-1}" -v x="$1" -v y="$2" 'BEGIN {
            px = x + 370 * s; py = y + 195 * s
            printf "%d %d %d %d %d %d\n", px + 510 * s, py + 89 * s, px + 510 * s, py + 237 * s,
                px + 574 * s, py + 196 * s }')
}
# The lobby has drawn its login form: its gold button shows.
lobby_drawn() {
    lobby_controls "$lx" "$ly"
    wait_for 30 golden "$login_x" "$login_y" \
        || fail "no gold login button at $login_x,$login_y in the lobby (seen $(pixel "$login_x" "$login_y"))"
}
# The server list is drawn: most of the middle of the second server's button
# is its dark face.
server_list_drawn() {
    local s=${scale:-1}
    local w h
    read -r w h < <(awk -v s="$s" 'BEGIN {printf "%d %d\n", 60 * s, 20 * s}')
    "$e2e_dir/xstate" pixels $((server_x - w / 2)) $((server_y - h / 2)) "$w" "$h" \
        | awk -v need=$((w * h / 2)) '/#120B05/ {n++} END {exit !(n >= need)}'
}

# Activates a window and waits until it has the keyboard: the window manager
# names the active window before the X server moves the focus.
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
activate() { # window
    xdotool windowactivate --sync "$1"
    wait_for "$e2e_deadline" focused "$1" || fail "window $1 was activated, but the focus is on $(xdotool getwindowfocus 2>/dev/null)"
}

click_at() { # x y [button, 1 unless given]
    xdotool mousemove "$1" "$2"
    sleep 0.3 # the pointer's arrival is an event of its own
    xdotool click "${3:-1}"
}

near() { # window "x y width height": within a pixel of it
    local seen to i
    read -ra seen < <(geometry "$1")
    read -ra to <<<"$2"
    for i in 0 1 2 3; do
        [ "$((seen[i] - to[i]))" -ge -1 ] && [ "$((seen[i] - to[i]))" -le 1 ] || return 1
    done
}

# Presses at x y and moves the pointer by dx dy in ten steps, holding the
# button until the window is near `want` (the window manager finishes a drag
# on its own time) or $e2e_deadline s have passed, then releases it and waits until the
# pointer is free: the window manager has ended the drag, so a window that
# moved after the release has moved by then. Sets least_w/_h: the smallest
# size the window had while the button was held.
drag() { # window x y dx dy want
    local step w h
    read -r _ _ least_w least_h < <(geometry "$1")
    xdotool mousemove "$2" "$3"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    for step in $(seq 1 10); do
        xdotool mousemove $(($2 + $4 * step / 10)) $(($3 + $5 * step / 10))
        sleep 0.1
        read -r _ _ w h < <(geometry "$1")
        least_w=$((w < least_w ? w : least_w)) least_h=$((h < least_h ? h : least_h))
    done
    wait_for "$e2e_deadline" near "$1" "$6" || true
    xdotool mouseup 1
    pointer_free() { "$e2e_dir/xstate" pointer-free; }
    wait_for "$e2e_deadline" pointer_free || fail "the pointer or the keyboard is still held $e2e_deadline s after the drag's release"
}

# A scenario stops at its first failure: `shots` names its screenshots and
# logs. A failure saves a screenshot and shows the client's log; any command
# that fails unexpectedly says where.
stop_at_first_failure() {
    shot() { import -window root "$shots-$1.png" 2>/dev/null || true; }
    fail() {
        trap - ERR
        echo "FAIL: $*"
        shot failure
        echo "screenshots: $shots-*.png"
        if [ -s "${client_log:-}" ]; then
            echo "--- client log ($client_log)"
            cat "$client_log"
        fi
        exit 1
    }
    pass() { echo "PASS: $*"; }
    trap cleanup EXIT
    trap 'exit 1' INT TERM HUP # so that the cleanup runs when the test is stopped
    # Subshells leave it to the command they belong to.
    trap '[ "$BASHPID" != $$ ] || fail "line $LINENO: \"$BASH_COMMAND\" failed"' ERR
}

# Sets screen_w/_h and work_x/_y/_w/_h. The session starts the scenario once
# the tray's strip is declared; without it the work area would be the whole
# screen and a test could not tell.
read_work_area() {
    read -r screen_w screen_h < <(xwininfo -root | awk '/^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w, h}')
    read -r work_x work_y work_w work_h < <(xprop -root _NET_WORKAREA \
        | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
    [ -n "${work_h:-}" ] && [ "$((work_w * work_h))" -lt "$((screen_w * screen_h))" ] \
        || fail "work area '${work_x:-} ${work_y:-} ${work_w:-} ${work_h:-}' is the whole ${screen_w}x$screen_h screen: the tray declared no strip"
}

# Starts the client in a session of its own (so that its engine helpers can be
# ended with it) and waits for its launcher and the lobby. Sets `launcher`,
# `lx` and `ly`.
start_client_with_lobby() { # log
    local before
    before=$(count 'GET /wd/')
    client_log=$1
    setsid "$client" >"$1" 2>&1 &
    client_pid=$!
    wait_for 30 find_window '^Quelvard1\.0$' || fail "the launcher window did not appear"
    launcher=$found
    lobby_fetched() { [ "$(count 'GET /wd/')" -gt "$before" ]; }
    wait_for 30 lobby_fetched || fail "the lobby was not fetched: $(requests)"
    read -r lx ly _ _ < <(geometry "$launcher")
}

# After the client's exit: its status was 0 and none of its processes is left.
client_ended_with_success() { # what ended it
    ended() { ! kill -0 "$client_pid"; }
    # Its end may wait up to 10 s for the engine to close the cookie database.
    wait_for 30 ended || fail "the client still runs 30 s after $1"
    local status=0
    wait "$client_pid" || status=$?
    [ "$status" = 0 ] || fail "the client ended with status $status after $1"
    helpers_gone() { ! pgrep -g "$client_pid"; }
    wait_for "$e2e_deadline" helpers_gone || fail "processes of the client still run after it ended: $(pgrep -a -g "$client_pid")"
    client_pid=''
}

# The fixture every scenario starts with, inside `xsession --tray`: its
# screenshots and logs in a folder of its own under the current one (the build
# folder), emptied first; a stop at the first failure; the work area the tray
# left; and a demo operator of its own on the test port. Each scenario runs as
# its own test, so it starts with fresh client data (tests/run-isolated).
# Sets `shots`, the prefix of its files.
begin_scenario() { # name
    local dir="$PWD/screenshots/$1"
    rm -rf "$dir"
    mkdir -p "$dir"
    shots="$dir/$1"
    stop_at_first_failure
    read_work_area
    start_operator "$shots-operator.log"
}

# Logs in on the lobby of the launcher at lx ly as `player` (plain ASCII).
log_in() { # player
    lobby_drawn
    click_at "$field_x" "$field_y"
    sleep 0.3
    xdotool key ctrl+a # the lobby fills in the name it remembers
    xdotool type --delay 50 "$1"
    click_at "$login_x" "$login_y"
    wait_for "$e2e_deadline" not_golden "$login_x" "$login_y" || fail "the login form stayed after clicking its button"
    wait_for "$e2e_deadline" server_list_drawn \
        || fail "no server list drawn after the login: the second server at $server_x,$server_y shows $(pixel "$server_x" "$server_y")"
}

# Chooses server 2 (the second in the grid) in the logged-in lobby and waits
# for the game window with the game page drawn. Sets `game`, gx gy gw gh, and
# `game_request`: how the operator sees the game asked for.
choose_server() { # player
    local before
    game_request="GET /game/?server=2&name=$1"
    before=$(count "$game_request")
    click_at "$server_x" "$server_y"
    game_fetched() { [ "$(count "$game_request")" -gt "$before" ]; }
    wait_for 30 game_fetched || fail "no '$game_request' after choosing server 2; fetched: $(requests)"
    wait_for 30 find_window '^Quelvard-V2\.0$' || fail "no game window appeared after the hand-off"
    game=$found
    read -r gx gy gw gh < <(geometry "$game")
    wait_for 30 game_drawn || fail "the game area at $probe_x,$probe_y shows $(pixel "$probe_x" "$probe_y"), not the game"
}

# The game's own sky, left of its start panel and below its top bar, at
# probe_x probe_y: neither black (nothing), white (an empty page) nor the desktop.
game_drawn() {
    probe_x=$((gx + gw / 6)) probe_y=$((gy + gh / 2))
    local c
    c=$(pixel "$probe_x" "$probe_y")
    [ -n "$c" ] && [ "$c" != '#000000' ] && [ "$c" != '#FFFFFF' ] && [ "$c" != '#2266AA' ]
}

# How many times a game page reported that it had loaded, its pictures too.
game_loads() { beacons | { grep -c '"game":"loaded"' || true; }; }
# F5 in the game window: the server sees the game asked for again, the new
# page reports that it has loaded (the old page's picture stays on the screen
# until then, and keys meant for the new one would be lost), and the game is
# drawn.
reload_game() {
    local before loads
    before=$(count "$game_request") loads=$(game_loads)
    xdotool key F5
    reloaded() { [ "$(count "$game_request")" -gt "$before" ]; }
    wait_for 30 reloaded || fail "F5 did not make the server see the game again: $(requests)"
    loaded_again() { [ "$(game_loads)" -gt "$loads" ]; }
    wait_for 30 loaded_again || fail "the reloaded game page did not report its load ($(game_loads) loads reported)"
    wait_for 30 game_drawn || fail "after F5 the game area at $probe_x,$probe_y shows $(pixel "$probe_x" "$probe_y")"
}

# From a new start to the game drawn in its window, as `player`.
enter_game() { # player [client log]
    start_client_with_lobby "${2:-$shots-client.log}"
    log_in "$1"
    choose_server "$1"
}

# The game window's restored geometry, "x y width height": four fifths of the
# work area, rounded down, at least 800x600, centred in the work area.
restored_geometry() {
    local w=$((work_w * 4 / 5)) h=$((work_h * 4 / 5))
    [ "$w" -ge 800 ] || w=800
    [ "$h" -ge 600 ] || h=600
    echo "$((work_x + (work_w - w) / 2)) $((work_y + (work_h - h) / 2)) $w $h"
}

# The centre of a button of the game window's title bar (menu, minimize,
# maximize — the restore button takes its place —, close), for the window at
# gx gy gw: 30 px buttons one pixel apart, ending 5 px before the 2 px frame.
# Sets button_x/_y.
title_button() { # name
    local index
    case $1 in
    menu) index=0 ;; minimize) index=1 ;; maximize | restore) index=2 ;; close) index=3 ;;
    *) fail "no title-bar button '$1'" ;;
    esac
    local s=${scale:-1}
    button_x=$((gx + gw + (-2 - 5 - 124 + 31 * index + 15) * s)) button_y=$((gy + (2 + 15) * s))
}
